// FolderSyncTest.cpp: every rename that replaces a state file is followed by a sync of its folder, so
// a power cut right after a save can bring back neither the old file nor lose both (seen by strace).
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"

namespace {

using namespace reliability;

class FolderSync : public GameRunTest {};

bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The second quoted path of a traced call: the target of a rename.
std::string SecondPath(const std::string& line)
{
    size_t open = line.find('"', line.find('"', line.find('"') + 1) + 1);
    size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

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
    // The leak check of a sanitizer build cannot run under a tracer: it is the other tests' to make.
    std::string command = "cd '" + folder.string() + "' && ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o trace.txt " +
                          "-e trace=openat,rename,renameat," +
                          "renameat2,fsync,close '" + VELMARINE_BIN +
                          "' --headless --seed 7 --script walk.txt --data . 2> stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "trace.txt");
    std::string line;
    std::string renamed;  // the state file renamed, until its folder's sync is seen
    std::string folderFd;
    int renames = 0, synced = 0;
    while (std::getline(in, line)) {
        if (line.find("rename") != std::string::npos && EndsWith(line, ") = 0")) {
            EXPECT_TRUE(renamed.empty()) << renamed << " was not followed by a sync of its folder";
            renamed = SecondPath(line);
            renames += renamed.find("/Data/") != std::string::npos;
            renamed = renamed.find("/Data/") != std::string::npos ? renamed : std::string();
        } else if (!renamed.empty() && line.find("openat(") != std::string::npos &&
                   line.find("/Data/\", O_RDONLY") != std::string::npos && line.find("O_DIRECTORY") != std::string::npos) {
            folderFd = line.substr(line.rfind(" = ") + 3);
        } else if (!renamed.empty() && !folderFd.empty() && line.find("fsync(" + folderFd + ")") != std::string::npos &&
                   EndsWith(line, "= 0")) {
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
