// LogTest.cpp: the day's file name, the line format, appending, silence without a Log folder, and the
// folder the log is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "core/Log.h"

namespace {
std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }
}

TEST(Log, LineInTheFileOfTheDay)
{
    // The true gives the folder a Log folder, which the reads below need; the next test passes
    // false and gets no file.
    ScratchFolder folder(true);
    PlatDateTime t{2003, 12, 31, 23, 59, 59};
    // Both lines written under this fixed time carry 23:59:59, and the empty message still gets
    // its stamp, tab and line end.
    PlatSetFixedLocalTime(&t);
    WriteLog("Deactivate");
    WriteLog("");
    // One-digit parts show that nothing is padded: 5 January at 9:07:03 goes to 2003_1_5.log as
    // "9:7:3".
    PlatDateTime morning{2003, 1, 5, 9, 7, 3};
    PlatSetFixedLocalTime(&morning);
    WriteLog("Failed to create share data");
    PlatSetFixedLocalTime(nullptr);
    EXPECT_EQ(Text(folder.Read("Log/2003_12_31.log")), "23:59:59\tDeactivate\n23:59:59\t\n");
    EXPECT_EQ(Text(folder.Read("Log/2003_1_5.log")), "9:7:3\tFailed to create share data\n");
}

TEST(Log, MissingFolderIsNeverCreated)
{
    ScratchFolder folder(false);
    WriteLog("Deactivate");
    EXPECT_FALSE(folder.Exists("Log"));
}

// The log writes where it is told, whatever the program folder; untold, it only echoes the line.
TEST(Log, WritesOnlyToTheFolderItWasTold)
{
    ScratchFolder folder(true);
    std::filesystem::create_directories(folder / "Elsewhere");
    static std::string echoed;
    echoed.clear();
    PlatSetLogEcho([](const char* line) { echoed += std::string(line) + "|"; });
    PlatDateTime t{2003, 12, 31, 23, 59, 59};
    PlatSetFixedLocalTime(&t);
    std::string elsewhere = std::filesystem::canonical(folder / "Elsewhere").string() + "/";
    std::replace(elsewhere.begin(), elsewhere.end(), '/', '\\');
    SetLogFolder(elsewhere.c_str());
    WriteLog("told");
    SetLogFolder(String());
    WriteLog("untold");
    PlatSetFixedLocalTime(nullptr);
    PlatSetLogEcho(nullptr);
    EXPECT_EQ(Text(folder.Read("Elsewhere/2003_12_31.log")), "23:59:59\ttold\n");
    EXPECT_FALSE(folder.Exists("Log/2003_12_31.log"));
    EXPECT_EQ(echoed, "told|untold|");
}
