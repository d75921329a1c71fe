// StaleScoreTest.cpp: a score that did not make its table is not offered to another level's table
// when the high scores are opened later from the main menu.
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"

namespace {

using namespace reliability;

// Five entries of one score each for the three tables (level 1, 2, 3), all named "QTX".
Bytes Tables(int32_t level1, int32_t level2, int32_t level3)
{
    Bytes file;
    for (int32_t score : {level1, level2, level3}) {
        for (int e = 0; e < 5; ++e) {
            Bytes entry = Int32(3);
            entry.insert(entry.end(), {'Q', 'T', 'X'});
            Bytes value = Int32(score);
            entry.insert(entry.end(), value.begin(), value.end());
            file.insert(file.end(), entry.begin(), entry.end());
        }
    }
    return file;
}

class StaleScore : public GameRunTest {};

TEST_F(StaleScore, UnfiledScoreOfLevel3IsNotOfferedToLevel1)
{
    // Level 3's table is out of reach, level 1's takes any score. A whole level 3 game scores
    // something and is not filed; then a level 1 game is left at once, and the high scores are
    // opened from the main menu: they must show the tables, not ask for a name.
    fs::path folder = Folder("run");
    Bytes tables = Tables(1, 1, 2000000000);
    WriteBytes(folder / "Data" / "Highscore.dat", tables);
    std::string script = "wait 5\ntap 120 160\nwait 1.5\n"
                         "tap 120 109\nwait 1.5\ntap 120 202\nwait 0.3\ntap 120 202\nwait 2\n" +  // level 3
                         Picks(290.0) + "wait 16\n"                                                // the table
                         "tap 176 295\nwait 2\n"                                                    // Back
                         "tap 120 109\nwait 1.5\ntap 120 118\nwait 3\n"                             // level 1
                         "tap 215 310\nwait 0.5\ntap 72 174\nwait 1.5\ntap 120 160\nwait 1.5\n"     // quit
                         "tap 120 145\nwait 0.3\ntap 120 145\nwait 3\nshot tables.bmp\n"            // high scores
                         "tap 176 295\nwait 2\ntap 120 289\nwait 0.3\ntap 120 289\nwait 3\nwait 1\n";
    GameRun run = Play(folder, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("before the script did"), std::string::npos) << "Exit did not end the game";
    // No name entry came in between: its record would have replaced the saved level 1 game.
    Bytes saved = run.Data("Continue.dat");
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "QTX ");
    EXPECT_EQ(run.Data("Highscore.dat"), tables);
}

}  // namespace
