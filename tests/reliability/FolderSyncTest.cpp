// FolderSyncTest.cpp: every rename that replaces a state file is followed by a sync of its folder, so
// a power cut right after a save can bring back neither the old file nor lose both (seen by strace).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "GameRun.h"

namespace {

using namespace reliability;

class FolderSync : public GameRunTest {};

TEST_F(FolderSync, FollowsEveryStateFileRename)
{
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    fs::path folder = Folder("run");
    // Sound off (the setting saved), then level 1 left at once (the saved game), then Exit.
    std::ofstream(folder / "walk.txt")
        << "wait 5\ntap 120 160\nwait 1.5\n"
           "tap 120 217\nwait 0.3\ntap 120 217\nwait 1.5\ntap 120 173\nwait 0.3\ntap 120 173\nwait 2\n"
           "tap 120 109\nwait 1.5\ntap 120 118\nwait 2\ntap 215 310\nwait 0.5\ntap 72 174\nwait 1.5\n"
           "tap 120 160\nwait 1.5\ntap 120 289\nwait 0.3\ntap 120 289\nwait 3\nwait 1\n";
    std::string command = "cd '" + folder.string() + "' && strace -f -qq -o trace.txt -e trace=openat,rename,renameat," +
                          "renameat2,fsync,close '" + VELMARINE_BIN +
                          "' --headless --seed 7 --script walk.txt --data . 2> stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "trace.txt");
    std::string line;
    std::regex rename("rename.*\"[^\"]*/Data/([A-Za-z]+\\.dat)\"\\) = 0");
    std::regex openFolder("openat\\(.*\"[^\"]*/Data/?\", O_RDONLY\\|O_[A-Z|_]*DIRECTORY.*\\) = ([0-9]+)");
    std::string renamed;  // the state file renamed, until its folder's sync is seen
    std::string folderFd;
    int renames = 0, synced = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, rename)) {
            EXPECT_TRUE(renamed.empty()) << renamed << " was not followed by a sync of its folder";
            renamed = m[1];
            ++renames;
        } else if (!renamed.empty() && std::regex_search(line, m, openFolder)) {
            folderFd = m[1];
        } else if (!renamed.empty() && !folderFd.empty() && line.find("fsync(" + folderFd + ")") != std::string::npos &&
                   line.find("= 0") != std::string::npos) {
            renamed.clear();
            folderFd.clear();
            ++synced;
        }
    }
    EXPECT_TRUE(renamed.empty()) << renamed << " was not followed by a sync of its folder";
    EXPECT_GE(renames, 2);  // the sound setting and the saved game
    EXPECT_EQ(synced, renames);
}

}  // namespace
