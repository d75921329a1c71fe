// LogTest.cpp: the day's file name, the line format, appending, and silence without a Log folder.
#include <gtest/gtest.h>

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
