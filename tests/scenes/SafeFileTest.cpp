// SafeFileTest.cpp: a replaced file is either the old one or the new one; failures leave no temporary behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "SceneFixtures.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"

using scenefix::Bytes;

namespace {

TEST(SafeFile, CommitReplacesAbandonKeeps)
{
    ScratchFolder folder;
    folder.Write("Data/State.dat", Bytes("old"));
    String path = ProgramFolder() + "Data\\State.dat";
    {
        SafeFileOutputStream out;
        ASSERT_TRUE(out.Open(path));
        EXPECT_EQ(out.Write("new!", 4), 4);
        EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("old"));  // untouched until the commit
        out.Abandon();
    }
    EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("old"));
    {
        SafeFileOutputStream out;  // dropped without a commit: abandoned
        ASSERT_TRUE(out.Open(path));
        out.Write("new!", 4);
    }
    EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("old"));
    SafeFileOutputStream out;
    ASSERT_TRUE(out.Open(path));
    out.Write("new!", 4);
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("new!"));
    EXPECT_FALSE(folder.Exists("Data/State.dat.tmp"));
}

TEST(SafeFile, FailuresReportAndClearTheTemporary)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "Data/Busy.dat/inside");  // a rename cannot replace it
    SafeFileOutputStream out;
    ASSERT_TRUE(out.Open(ProgramFolder() + "Data\\Busy.dat"));
    out.Write("x", 1);
    EXPECT_FALSE(out.Commit());
    EXPECT_FALSE(folder.Exists("Data/Busy.dat.tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Data/Busy.dat"));

    SafeFileOutputStream nowhere;
    EXPECT_FALSE(nowhere.Open(ProgramFolder() + "Missing\\State.dat"));
    EXPECT_FALSE(nowhere.Commit());
}

}  // namespace
