// HighScoreTest.cpp: filing, the page text, the visit's hand-over to the name entry, and damaged or interrupted files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SceneFixtures.h"
#include "ScriptedHttpClient.h"
#include "data/ProgramFolder.h"
#include "game/OnlineScores.h"
#include "gfx/BitmapFont.h"
#include "scenes/HighScoreScene.h"
#include "scenes/HighScoreTable.h"

using scenefix::Bytes;
using scenefix::Int32;
using scenefix::Join;

namespace {

// Reads the scores out in index order, lowest first, so one comparison checks both the contents
// and the order. Names are left out and need a check of their own.
std::vector<int32_t> Scores(const HighScoreTable& t)
{
    std::vector<int32_t> s;
    for (int32_t i = 0; i < t.Count(); ++i) {
        s.push_back(t.Get(i).score);
    }
    return s;
}

// Names the same file that the tests reach through their scratch folder as "Data/Highscore.dat",
// so such a folder has to be alive when this is called.
String HighScorePath() { return ProgramFolder() + "Data\\Highscore.dat"; }

TEST(HighScoreTables, FilingKeepsAscendingOrderWithNewScoresBelowEqualOnes)
{
    // Each case starts from the defaults 30000, 50000, 70000, 100000, 200000. Filing 60000 puts it
    // at index 1 and pushes 30000 out, since a table keeps five entries.
    struct {
        const char* what;
        int32_t level, score;
        int32_t table;
        std::vector<int32_t> expected;
        int32_t newAt;  // index of the new entry, -1 when not filed
    } cases[] = {
        {"level 2, between 50000 and 70000", 2, 60000, 1, {50000, 60000, 70000, 100000, 200000}, 1},
        {"equal to the lowest: not entered", 1, 30000, 0, {30000, 50000, 70000, 100000, 200000}, -1},
        {"equal to an entry: below it", 3, 70000, 2, {50000, 70000, 70000, 100000, 200000}, 1},
        {"above every entry", 3, 250000, 2, {50000, 70000, 100000, 200000, 250000}, 4},
        {"a continued game counts as level 1", 0, 40000, 0, {40000, 50000, 70000, 100000, 200000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HighScoreTables tables;
        tables.SetDefaults();
        int32_t t = HighScoreTables::TableIndex(c.level);
        ASSERT_EQ(t, c.table);
        // Asked before filing because filing changes the answer: once 40000 is in, it is the
        // lowest entry itself, and an equal score does not qualify.
        EXPECT_EQ(tables.Qualifies(t, c.score), c.newAt >= 0);
        // Called even when the score does not qualify, so File itself must leave the table alone
        // for 30000 against a lowest entry of 30000.
        tables.File(t, c.score, "NEW");
        EXPECT_EQ(Scores(tables.Table(t)), c.expected);
        for (int32_t i = 0; i < 5; ++i) {
            // Two scores of 70000 look alike, so only the name shows which is the newcomer. With
            // newAt at -1 no index matches, and "NEW" may then stand nowhere.
            EXPECT_EQ(tables.Table(t).Get(i).name == "NEW", i == c.newAt) << i;
        }
    }
    EXPECT_EQ(HighScoreTables::TableIndex(4), -1);  // no table for a fourth level
    HighScoreTables tables;
    tables.SetDefaults();
    // A level without a table gives -1, and Qualifies has to refuse that index even for a score
    // above every default.
    EXPECT_FALSE(tables.Qualifies(-1, 1000000));
}

TEST(HighScoreTables, DefaultText)
{
    HighScoreTables tables;
    tables.SetDefaults();
    std::string text = tables.BuildText().CStr();
    // The page runs from the highest score down, the reverse of the table's index order. The 55
    // characters are the title (15), the level heading (13) and the first entry (5 + 22).
    EXPECT_EQ(text.substr(0, 55), "High Scores\r\n\r\nLevel 1 :\r\n\r\nQTX\r\nScore :     200000\r\n\r\n");
    const std::string tail = "QTX\r\nScore :     30000\r\n\r\n\r\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Of the three line ends before the heading, the first ends the score line, the second leaves
    // the blank line after an entry and the third closes the table.
    EXPECT_NE(text.find("\r\n\r\n\r\nLevel 3 :\r\n\r\nQTX\r\nScore :     200000"), std::string::npos);
}

// A name wider than the page's box keeps to one line: cut at the box with "..."; names that fit,
// and a page built without a font, stand as they are.
TEST(HighScoreTables, NamesWiderThanTheBoxAreCutWithDots)
{
    BitmapFont font;  // the advances are the font's own; no strip is needed to measure
    const int32_t width = 185;
    HighScoreTables tables;
    tables.SetDefaults();
    const String wide("WWWWWWWWWWWWWWWWWW");
    const String fits("Ann");
    ASSERT_GT(font.GetTextWidth(wide), width);
    // 300000 beats the top default of 200000, so the name stands first on its page section,
    // directly below the heading where the search below looks for it.
    tables.File(0, 300000, wide);
    tables.File(1, 300000, fits);
    std::string text = tables.BuildText(&font, width).CStr();
    const std::string level1 = "Level 1 :\r\n\r\n";
    size_t at = text.find(level1) + level1.size();
    std::string line = text.substr(at, text.find("\r\n", at) - at);
    EXPECT_EQ(line.substr(line.size() - 3), "...");
    // What stands before the dots must be an unbroken start of the name, so nothing but W may
    // appear there.
    EXPECT_EQ(line.substr(0, line.size() - 3), std::string(line.size() - 3, 'W'));
    EXPECT_LE(font.GetTextWidth(String(line.c_str())), width);
    EXPECT_GT(font.GetTextWidth(String(("W" + line).c_str())), width);  // the longest cut that fits
    EXPECT_NE(text.find("Level 2 :\r\n\r\nAnn\r\n"), std::string::npos);
    // The same tables built without a font still give the full name, which shows that the cut is
    // made in the text and not in the stored entry.
    EXPECT_NE(std::string(tables.BuildText().CStr()).find(wide.CStr()), std::string::npos);
}

// Plays the game's side of a visit: sets the level, score and name in the world, then loads the
// scene. The scene is declared after the game, so it is destroyed first, while the world still
// exists.
class HighScores : public ::testing::Test {
protected:
    HighScores() { game.Attach(&scene); }
    void Visit(int32_t level, int32_t lastScore, const char* name)
    {
        game.world->SetLevelNumber(level);
        game.world->SetLastScore(lastScore);
        game.world->SetPlayerName(name);
        // The scene object is reused between visits, so a request left by the last one must go, or
        // it would be taken for an answer to this one.
        scene.ClearRequest();
        ASSERT_TRUE(scene.Load());
    }
    std::string TablesText() const { return scene.GetTables().BuildText().CStr(); }

    scenefix::Game game;
    HighScoreScene scene;
};

TEST_F(HighScores, NewScoreAsksForANameThenIsFiledAndWritten)
{
    Visit(2, 60000, "");
    EXPECT_TRUE(scene.GetRequestedScene() == "STD_EDITNAME");
    ASSERT_TRUE(scene.Unload());
    // Each of the 15 entries takes a 4-byte name length, the name and a 4-byte score: 15 * 8 = 120
    // bytes, plus 15 names of 3 letters, 165 in all.
    EXPECT_EQ(game.folder.Read("Data/Highscore.dat").size(), 120u + 15 * 3);  // the defaults, unchanged

    Visit(2, 60000, "Bob");
    EXPECT_TRUE(scene.GetRequestedScene().IsEmpty());
    // Filing uses up both the name and the score, so that loading the page again cannot enter the
    // same result twice.
    EXPECT_TRUE(game.world->GetPlayerName().IsEmpty());
    EXPECT_EQ(game.world->GetLastScore(), 0);
    std::string level2 = TablesText().substr(TablesText().find("Level 2 :"));
    level2 = level2.substr(0, level2.find("Level 3 :"));
    EXPECT_EQ(level2,
              "Level 2 :\r\n\r\nQTX\r\nScore :     200000\r\n\r\nQTX\r\nScore :     100000\r\n\r\n"
              "QTX\r\nScore :     70000\r\n\r\nBob\r\nScore :     60000\r\n\r\nQTX\r\nScore :     50000\r\n\r\n\r\n");
    ASSERT_TRUE(scene.Unload());

    // Loaded into fresh tables, so the checks see what Unload put on disk and not what the scene
    // holds in memory.
    HighScoreTables stored;
    ASSERT_EQ(stored.Load(HighScorePath()), kHighScoreFileRead);
    EXPECT_EQ(Scores(stored.Table(1)), (std::vector<int32_t>{50000, 60000, 70000, 100000, 200000}));
    EXPECT_TRUE(stored.Table(1).Get(1).name == "Bob");
    EXPECT_EQ(Scores(stored.Table(0)), (std::vector<int32_t>{30000, 50000, 70000, 100000, 200000}));
    EXPECT_FALSE(game.folder.Exists("Data/Highscore.dat.tmp"));
}

// The level's answer comes while its page is shown: the line goes on top at once, the page where it was.
TEST_F(HighScores, OnlineLineArrivingDuringTheVisitIsShownAtOnce)
{
    // The client keeps pointers to both containers: answers queued here are what it can hand out,
    // so a request whose answer has not been pushed yet stays open.
    std::deque<HttpAnswer> answers = {Answer(201, "{\"id\":\"ab\",\"token\":\"ab.t\"}"),
                                      Answer(201, "{\"id\":\"s1\",\"seed\":5}")};
    std::vector<SentRequest> sent;
    OnlineConfig config;
    config.address = "http://127.0.0.1:9";
    OnlineScores* online = new OnlineScores(config, new ScriptedHttpClient(&answers, &sent), false);
    game.world->SetOnline(online);
    online->Start("");
    String stage;
    uint32_t seed = 0;
    ASSERT_TRUE(online->TakeStage(&stage, &seed));
    answers.push_back(Answer(201, "{\"id\":\"s2\",\"seed\":6}"));
    online->Poll();
    online->FinishLevel({'V', 'M'}, 100);  // sent; its answer is on its way
    Visit(1, 0, "");
    // Runs a frame while the level's answer is still outstanding, to fix the text and the scroll
    // position that the later page is compared with.
    ASSERT_TRUE(scene.Update(0.5f, false));
    std::string before = scene.GetPage().GetText().CStr();
    EXPECT_EQ(before.find("World"), std::string::npos);
    float shown = scene.GetPage().GetShownY();

    answers.push_back(Answer(200, "{\"rank\":12,\"day_rank\":3}"));
    online->Poll();
    scene.Update(0.01f, false);  // its result is the menu's, which this fixture gives no art
    std::string after = scene.GetPage().GetText().CStr();
    EXPECT_NE(after.find("World #12, today #3"), std::string::npos);
    EXPECT_LT(after.find("World #12"), after.find("Level 1"));
    EXPECT_NEAR(scene.GetPage().GetShownY(), shown, 1.0f);  // scrolled on by the frame alone
    // The old text from "Level 1" to its end must reappear unbroken: the new line is put above the
    // tables and takes nothing away.
    EXPECT_NE(after.find(before.substr(before.find("Level 1"))), std::string::npos);
    // The fixture's world outlives this test body, while the client points at locals of it, so the
    // world must let go of the online part first.
    game.world->SetOnline(nullptr);
}

TEST_F(HighScores, AScoreOffTheTableFilesNothingAndAsksNothing)
{
    // 20000 is under the lowest default of 30000. The empty name therefore leads to no name entry,
    // and the last score stays, as only filing clears it.
    Visit(1, 20000, "");
    EXPECT_TRUE(scene.GetRequestedScene().IsEmpty());
    EXPECT_EQ(game.world->GetLastScore(), 20000);
    EXPECT_NE(std::string(scene.GetPage().GetText().CStr()).find("High Scores"), std::string::npos);  // centred
    EXPECT_EQ(scene.GetPage().GetTargetY(), 93.0f);  // 62 + 62 / 2
}

// Files the reader must not trust, each with the fault it has.
std::vector<std::vector<unsigned char>> DamagedFiles()
{
    std::vector<unsigned char> whole;
    for (int i = 0; i < 15; ++i) {
        whole = Join({whole, Int32(2), Bytes("Al"), Int32(1000 * (i + 1))});
    }
    // One byte short, so the last score has only three of its four bytes while every entry before
    // it is whole.
    std::vector<unsigned char> truncated(whole.begin(), whole.end() - 1);
    std::vector<unsigned char> negative = whole, huge = whole;
    negative[3] = 0x80;  // the first name length becomes negative
    huge[1] = 0x01;      // 258
    // The first file ends after a name with no score behind it, and the last is present but empty,
    // which must count as damaged too.
    return {Join({Int32(3), Bytes("Ann")}), truncated, negative, huge, {}};
}

TEST_F(HighScores, DamagedFileShowsDefaultsAndSurvivesUntilThePageWasSeen)
{
    for (const auto& damaged : DamagedFiles()) {
        SCOPED_TRACE(damaged.size());
        game.folder.Write("Data/Highscore.dat", damaged);
        HighScoreTables read;
        EXPECT_EQ(read.Load(HighScorePath()), kHighScoreFileDamaged);
        // Nobody called SetDefaults on these tables, so a failed Load has to fill in the defaults
        // itself.
        EXPECT_EQ(Scores(read.Table(2)), (std::vector<int32_t>{30000, 50000, 70000, 100000, 200000}));

        Visit(1, 40000, "");  // beats the defaults: hands over to the name entry
        ASSERT_TRUE(scene.GetRequestedScene() == "STD_EDITNAME");
        ASSERT_TRUE(scene.Unload());
        // The hand-over to the name entry also unloads the scene, and that Unload must not write
        // the defaults over the damaged file.
        EXPECT_EQ(game.folder.Read("Data/Highscore.dat"), damaged);  // not yet overwritten

        Visit(1, 40000, "Eve");
        ASSERT_TRUE(scene.Unload());
        ASSERT_EQ(read.Load(HighScorePath()), kHighScoreFileRead);
        EXPECT_EQ(Scores(read.Table(0)), (std::vector<int32_t>{40000, 50000, 70000, 100000, 200000}));
    }
}

// Fills all three tables with names of `nameLength` characters and scores from `base`.
void Fill(HighScoreTables* tables, int32_t nameLength, int32_t base)
{
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        tables->Table(t).Clear();
        for (int32_t e = 0; e < HighScoreTables::kEntries; ++e) {
            // Scores rise with e, as the tables keep them, and differ between tables: from base
            // 1000, table 2 holds 1020 to 1024.
            tables->Table(t).Append(base + 10 * t + e, String(std::string(nameLength, 'a' + e).c_str()));
        }
    }
}

// Compares by index up to kEntries without looking at Count, so both sets must be full. A mixture
// of two sets fails at its first foreign entry.
bool SameAs(const HighScoreTables& a, const HighScoreTables& b)
{
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        for (int32_t e = 0; e < HighScoreTables::kEntries; ++e) {
            if (a.Table(t).Get(e).score != b.Table(t).Get(e).score || a.Table(t).Get(e).name != b.Table(t).Get(e).name) {
                return false;
            }
        }
    }
    return true;
}

// A writer process saving two different table sets in turn is killed at random moments; every time
// the file must read back whole, as one set or the other.
TEST(HighScoreFile, KilledWriterNeverLeavesABrokenTable)
{
    ScratchFolder folder;
    HighScoreTables first, second;
    Fill(&first, 3, 1000);
    // The name lengths make the files differ in size, 165 bytes against 720, so a partly replaced
    // file cannot pass for either set.
    Fill(&second, 40, 5000);
    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        // Saved before the fork, so a whole file exists even if the writer is killed before its
        // first save. It must also succeed over whatever the last killed writer left behind.
        ASSERT_TRUE(first.Save(HighScorePath()));
        pid_t writer = fork();
        ASSERT_NE(writer, -1);
        if (writer == 0) {
            // The child never leaves this loop, so it cannot return into the test runner and run
            // the remaining tests a second time.
            for (;;) {
                second.Save(HighScorePath());
                first.Save(HighScorePath());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(writer, SIGKILL);
        int status = 0;
        // Waits until the writer is really gone, so that nothing is still writing when the file is
        // read below.
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        HighScoreTables read;
        ASSERT_EQ(read.Load(HighScorePath()), kHighScoreFileRead) << "round " << round;
        EXPECT_TRUE(SameAs(read, first) || SameAs(read, second)) << "round " << round;
    }
}

}  // namespace
