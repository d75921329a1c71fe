// PendingScoreTest.cpp: the score of a level that has just ended, drawn under the name entry's title and
// under the high score page's frame, and only on the visit that brings it.
#include <gtest/gtest.h>

#include <vector>

#include "MenuFixtures.h"
#include "SceneFixtures.h"
#include "TestBitmaps.h"
#include "data/ProgramFolder.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "gfx/GraphicsContext.h"
#include "scenes/EditNameScene.h"
#include "scenes/HighScoreScene.h"

namespace {

// Solid font strips make every character a filled box: a row through a line of text shows as many
// white pixels as the same text drawn alone.
class PendingScore : public ::testing::Test {
protected:
    PendingScore() : screen(game.world)
    {
        game.folder.Write("Data/FONT.BMP", testbitmaps::SolidBmp(798, 20, 0xFFFF));
        game.folder.Write("Data/FONTBLACK.BMP", testbitmaps::SolidBmp(798, 20, 0x0000));
        EXPECT_TRUE(game.world->GetFont()->Load(ProgramFolder() + "DATA\\FONT.BMP", Color(0x000000)));
        EXPECT_TRUE(game.world->GetBlackFont()->Load(ProgramFolder() + "DATA\\FONTBLACK.BMP", Color(0xFFFFFF)));
    }
    int32_t WhiteInRow(int32_t y) const
    {
        int32_t n = 0;
        for (int32_t x = 0; x < 240; ++x) {
            n += screen.Pixel(x, y) == 0xFFFF;
        }
        return n;
    }
    int32_t WhiteOf(const char* text)
    {
        screen.display->Clear();
        game.world->GetFont()->DrawText(screen.display->GetBackBuffer()->GetGC(), 0, 100, text);
        return WhiteInRow(110);
    }
    // The game's end as the gameplay leaves it, then a visit of the high score page.
    void VisitHighScores(int32_t level, int32_t score, const char* name, int32_t news)
    {
        game.world->SetLevelNumber(level);
        game.world->SetLastScore(score);
        game.world->SetPlayerName(name);
        game.world->SetScoreNews(news);
        highScores.ClearRequest();
        ASSERT_TRUE(highScores.Load());
    }

    scenefix::Game game;
    menufix::Screen screen;
    HighScoreScene highScores;
};

TEST_F(PendingScore, NameEntryShowsItUnderTheTitle)
{
    EditNameScene scene;
    game.Attach(&scene);
    game.world->SetLastScore(61234);
    ASSERT_TRUE(scene.Load());
    int32_t expected = WhiteOf("Score 61234");
    screen.display->Clear();
    ASSERT_TRUE(scene.Render());
    EXPECT_EQ(WhiteInRow(50), expected);  // the line's rows 40..59, above the name box at 61
}

// Filed after the name entry, or too low for the table: shown once, under the frame (rows 262..281).
// Opened from the main menu, the page shows no score, though an unfiled one stays the last score.
// Without art the page's text shows all over the screen: a row is compared with that of a visit that
// shows no score (the text's first lines, the level 1 table, stay the same throughout).
TEST_F(PendingScore, HighScorePageShowsTheScoreOfTheVisitThatBringsIt)
{
    game.Attach(&highScores);
    const struct {
        const char* name;
        int32_t level, score;
        const char* player;
        int32_t news;
        int32_t shown;
    } visits[] = {
        {"from the main menu", 1, 0, "", 0, -1},
        {"asks for a name", 2, 60000, "", 1, -1},
        {"back with the name", 2, 60000, "Bob", 1, 60000},
        {"off the table", 1, 20000, "", 1, 20000},
        {"again from the main menu", 1, 20000, "", 0, -1},
    };
    std::vector<uint16_t> plain;
    for (const auto& v : visits) {
        VisitHighScores(v.level, v.score, v.player, v.news);
        EXPECT_EQ(highScores.GetShownScore(), v.shown) << v.name;
        if (!highScores.GetRequestedScene().IsEmpty()) {
            EXPECT_EQ(game.world->GetScoreNews(), 1) << v.name << ": kept for the visit after the name entry";
            ASSERT_TRUE(highScores.Unload());
            continue;
        }
        EXPECT_EQ(game.world->GetScoreNews(), 0) << v.name << ": shown once";
        screen.display->Clear();
        ASSERT_TRUE(highScores.Render());
        std::vector<uint16_t> row;
        for (int32_t x = 0; x < 240; ++x) {
            row.push_back(screen.Pixel(x, 272));
        }
        if (plain.empty()) {
            plain = row;
        }
        EXPECT_EQ(row != plain, v.shown >= 0) << v.name;
        ASSERT_TRUE(highScores.Unload());
    }
}

}  // namespace
