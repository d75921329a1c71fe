// AwayTimeTest.cpp: time spent minimised is no level time: a level outlives a minimise longer than itself.
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"

namespace {

using namespace reliability;

class AwayTime : public GameRunTest {};

// 400 s minimised would end a 300 s level unseen if they counted: the level must still be running
// after the restore, so the end of the script leaves it and saves it.
TEST_F(AwayTime, MinimisingForLongerThanALevelKeepsTheLevel)
{
    fs::path folder = Folder("run");
    GameRun run = Play(folder, "wait 5\ntap 120 160\nwait 1.5\ntap 120 109\nwait 1.5\ntap 120 118\nwait 3\n"
                               "minimise\nwait 400\nrestore\nwait 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes saved = run.Data("Continue.dat");
    ASSERT_GE(saved.size(), 4u) << "the level ended while minimised";
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "QTX ");
}

}  // namespace
