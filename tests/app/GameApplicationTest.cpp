// GameApplicationTest.cpp: the game's scenes, fixed texts, boxes, sounds and shared fields after start-up.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "app/GameApplication.h"
#include "app/Version.h"
#include "data/ProgramFolder.h"
#include "engine/Scene.h"
#include "game/GameWorld.h"

namespace {

// Takes the game through its start-up steps without running the frame loop, so the tests see its
// state before the first frame. Each test gets a new folder and a new application.
class StartedGame : public testing::Test {
protected:
    void SetUp() override
    {
        // The steps run in this order, and a failed one ends the set-up; the test body is then
        // skipped, so tests can use `game` without checking it.
        ASSERT_TRUE(app.Init());
        ASSERT_TRUE(app.RegisterScenes());
        // Succeeds although the scratch folder holds no sound files: a missing sound does not stop
        // the start.
        ASSERT_TRUE(app.LoadSounds());
        game = app.GetGameWorld();
        ASSERT_NE(game, nullptr);
    }
    // Must stay declared before `app`: members are built in order and destroyed in reverse, so the
    // program folder is set before the application exists and lasts until it is gone.
    ScratchFolder folder;
    GameApplication app;
    // Obtained from the application, so the fixture does not delete it.
    GameWorld* game = nullptr;
};

}  // namespace

TEST_F(StartedGame, SceneTableHoldsTheTenNamesSortedWithLoadFirst)
{
    const char* sorted[] = {"STD_ABOUT",     "STD_CHOOSELEVEL", "STD_EDITNAME", "STD_GAMEPLAY", "STD_HELP",
                            "STD_HIGHSCORE", "STD_LOAD",        "STD_MAINMENU", "STD_OPTION",   "STD_TITLE"};
    // A wrong count ends the test here, before the loop asks for a scene by an index that may not
    // exist.
    ASSERT_EQ(game->GetSceneCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_STREQ(game->GetSceneAt(i)->GetName().CStr(), sorted[i]);
        EXPECT_EQ(game->GetSceneAt(i)->GetOwner(), game);
    }
    // The table's order does not decide where the game starts: STD_LOAD is seventh by name, yet it
    // is the current scene. Its load is still pending, as no frame has run.
    ASSERT_NE(game->GetCurrentScene(), nullptr);
    EXPECT_STREQ(game->GetCurrentScene()->GetName().CStr(), "STD_LOAD");
    EXPECT_TRUE(game->IsLoadPending());
}

TEST_F(StartedGame, BoxesAndLimits)
{
    const struct {
        const char* name;
        Rect box;
        Rect expected;
    } boxes[] = {{"about", game->GetAboutBox(), Rect(15, 62, 200, 256)},
                 {"help", game->GetHelpBox(), Rect(15, 62, 210, 256)},
                 {"high score", game->GetHighScoreBox(), Rect(15, 62, 200, 256)},
                 {"name", game->GetNameBox(), Rect(15, 61, 210, 80)},
                 {"key grid", game->GetKeyGrid(), Rect(9, 85, 230, 256)}};
    for (const auto& b : boxes) {
        EXPECT_EQ(b.box.left, b.expected.left) << b.name;
        EXPECT_EQ(b.box.top, b.expected.top) << b.name;
        EXPECT_EQ(b.box.right, b.expected.right) << b.name;
        EXPECT_EQ(b.box.bottom, b.expected.bottom) << b.name;
    }
    // Both edges belong to a box, so a size is the difference plus one: the key grid is 230 - 9 +
    // 1 = 222 wide and 256 - 85 + 1 = 172 high.
    EXPECT_EQ(game->GetKeyGrid().Width(), 222);
    EXPECT_EQ(game->GetKeyGrid().Height(), 172);
    EXPECT_EQ(game->GetNameBox().Width(), 196);
    EXPECT_EQ(game->GetNameBox().Height(), 20);
    EXPECT_EQ(game->GetMaxNameLength(), 18);
}

TEST_F(StartedGame, NothingHasHappenedYet)
{
    EXPECT_EQ(game->GetLastScore(), 0);
    EXPECT_EQ(game->GetLevelNumber(), 0);
    EXPECT_TRUE(game->GetPlayerName().IsEmpty());
    EXPECT_TRUE(game->GetMessageText().IsEmpty());
    EXPECT_EQ(game->GetMessageTime(), 0.0f);
    EXPECT_EQ(game->GetTalkBar(), nullptr);
}

TEST_F(StartedGame, HelpTextIsExact)
{
    std::string help = game->GetHelpText().CStr();
    EXPECT_EQ(help.compare(0, 10, "   Within "), 0);
    // The first and the last line feed must be the same one, so the text has a single break.
    ASSERT_EQ(help.find('\n'), help.rfind('\n'));
    size_t lf = help.find('\n');
    EXPECT_EQ(help.substr(lf - 10, 10), ".         ");  // nine spaces before the line feed
    EXPECT_EQ(help.substr(lf + 1, 9), "Attached ");
    EXPECT_EQ(help.back(), '.');
    EXPECT_EQ(help, "   Within the given time, try to complete the mission by grouping the similar colored "
                    "velmarines together.         \nAttached 2 or more similar colored velmarines to make them "
                    "disappear. The more you group, the higher score you will get.");
    // The break counts as one character, a bare line feed, unlike the about text, whose lines end
    // in a carriage return and a line feed.
    EXPECT_EQ(help.size(), 236u);
}

TEST_F(StartedGame, AboutTextHasTitleVersionAndRightsOnLinesOfTheirOwn)
{
    std::string about = game->GetAboutText().CStr();
    size_t first = about.find("\r\n");
    // The search resumes two characters on, past the pair just found. Checking `second` covers
    // both breaks, since without a first one there is no second.
    size_t second = about.find("\r\n", first + 2);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(about.substr(0, first), "Kestan Velmarine II");
    // The title is 19 characters, so the version starts at 21, and the 2 taken from the length is
    // the first break.
    EXPECT_EQ(about.substr(first + 2, second - first - 2), "Version " VM_VERSION);
    // The rights line is the licence's: MIT, for its copyright holders.
    EXPECT_EQ(about.substr(second + 2), "(c) 2026 Velmarine developers. Free software under the MIT License.");
    EXPECT_EQ(about.find('\n', second + 2), std::string::npos);
}

TEST_F(StartedGame, SpritePathAndSounds)
{
    // This is a game path, with a backslash, and the program folder already ends in its separator.
    EXPECT_EQ(game->GetSpriteFilePath(), ProgramFolder() + "Data\\std.gan");
    EXPECT_EQ(game->GetMenuMusic(), 1);
    // No wave files in the scratch folder: the sounds stay silent, and playing them does nothing.
    EXPECT_FALSE(game->GetMenuSound()->IsLoaded());
    EXPECT_FALSE(game->GetBoomSound()->IsLoaded());
    EXPECT_FALSE(game->GetFallSound()->IsLoaded());
    game->GetBoomSound()->Play(false);
    EXPECT_FALSE(game->GetBoomSound()->IsPlaying());
}
