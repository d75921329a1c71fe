// NameEntryShutDownTest.cpp: a new high score survives the game being shut down in the name entry,
// and a name typed on a keyboard is kept by Enter as typed.
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "data/ProgramFolder.h"
#include "scenes/HighScoreTable.h"

namespace {

using namespace reliability;

// From the load to the level choice, level 1, a whole level of picks, and the name entry.
std::string ToTheNameEntry()
{
    return "wait 5\ntap 120 160\nwait 1.5\ntap 120 109\nwait 1.5\ntap 120 118\nwait 3\n" + Picks(290.0) + "wait 16\n";
}

// The level 1 table holds `name` once, above the lowest default, and the other tables are the defaults.
void ExpectFiledOnce(const fs::path& folder, const char* name)
{
    PlatSetProgramFolder(folder.c_str());
    HighScoreTables tables;
    ASSERT_EQ(tables.Load(ProgramFolder() + "Data\\Highscore.dat"), kHighScoreFileRead);
    int32_t found = 0;
    for (int32_t e = 0; e < tables.Table(0).Count(); ++e) {
        const HighScoreEntry& entry = tables.Table(0).Get(e);
        if (entry.name == name) {
            ++found;
            EXPECT_GT(entry.score, 30000);
        }
        if (e > 0) {
            EXPECT_LE(tables.Table(0).Get(e - 1).score, entry.score);
        }
    }
    EXPECT_EQ(found, 1) << "level 1 table does not hold " << name << " once";
    EXPECT_EQ(tables.Table(0).Get(0).score, 50000);  // the lowest default made room
    EXPECT_EQ(tables.Table(1).Get(0).score, 30000);
    EXPECT_EQ(tables.Table(2).Get(0).score, 30000);
    PlatSetProgramFolder(nullptr);
}

class NameEntryShutDown : public GameRunTest {};

TEST_F(NameEntryShutDown, ScoreIsFiledUnderTheLettersTypedSoFar)
{
    // Two letters typed, then the end of the script closes the window.
    fs::path folder = Folder("run");
    GameRun run = Play(folder, ToTheNameEntry() + "shot name.bmp\ntype AB\nwait 0.5\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("before the script did"), std::string::npos) << "the name entry was not reached";
    ExpectFiledOnce(folder, "AB");
    Bytes record = Int32(2);
    Bytes length = Int32(2);
    record.insert(record.end(), length.begin(), length.end());
    record.insert(record.end(), {'A', 'B'});
    EXPECT_EQ(run.Data("Continue.dat"), record);  // the unfinished name, as always
    EXPECT_FALSE(run.Has("Highscore.dat.tmp"));

    // Started again: the high scores, opened from the main menu, show it and keep it.
    GameRun again = Play(folder, "wait 5\ntap 120 160\nwait 1.5\ntap 120 145\nwait 0.3\ntap 120 145\nwait 3\n"
                                 "tap 176 295\nwait 2\n");
    ASSERT_EQ(again.status, 0) << again.err;
    ExpectFiledOnce(folder, "AB");
}

TEST_F(NameEntryShutDown, EnterKeepsTheTypedNameAsTyped)
{
    fs::path folder = Folder("run");
    GameRun run = Play(folder, ToTheNameEntry() + "type BOB\nkey start\nwait 3\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectFiledOnce(folder, "BOB");  // not "BOBB"
    EXPECT_EQ(run.Data("Continue.dat"), Int32(0));
}

TEST_F(NameEntryShutDown, NameFinishedJustBeforeTheEndIsFiled)
{
    // End confirmed in the last frame: the high scores never come to file it, the shut-down does.
    fs::path folder = Folder("run");
    GameRun run = Play(folder, ToTheNameEntry() + "type CD\nkey start\nwait 1 frames\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectFiledOnce(folder, "CD");
    EXPECT_EQ(run.Data("Continue.dat"), Int32(0));
}

}  // namespace
