// MenuScenesTest.cpp: the main menu's music rule and requests, the level choice's saved-game check and
// levels, and the options' setting, file and music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixtures.h"
#include "data/ScrambledFileStream.h"
#include "data/InstallationKey.h"
#include "data/StreamValues.h"
#include "game/ContinueSave.h"
#include "scenes/ChooseLevelScene.h"
#include "scenes/HelpScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/OptionScene.h"
#include "scenes/SoundSetting.h"

namespace {

using flowfix::Column;
using flowfix::Flow;
using scenefix::Int32;

// The flag asks the main menu to start the music, and loading the menu clears it in every case.
// With the flag at 0 the music is left as it was, playing or silent.
TEST(MainMenu, MenuMusicFlagRules)
{
    struct {
        const char* what;
        int32_t flag;
        int32_t sound;
        bool playingBefore;
        bool playingAfter;
    } cases[] = {
        {"first visit after start-up", 1, 1, false, true},
        {"back from a page: the music goes on", 0, 1, true, true},
        {"back from a page after sound off", 0, 1, false, false},
        {"sound off: not started, flag used up all the same", 1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Flow flow(menufix::Menu("MAINMENU", Column(6)));
        GameWorld* game = flow.game.world;
        game->SetMenuMusic(c.flag);
        game->SetSoundEnabled(c.sound);
        if (c.playingBefore) {
            // Stands for music still running from an earlier visit; the case with the flag at 0
            // must find it playing afterwards.
            game->GetMenuSound()->Play(true);
        }
        MainMenuScene menu;
        flow.Enter(&menu);
        EXPECT_EQ(flow.MusicPlaying(), c.playingAfter);
        EXPECT_EQ(game->GetMenuMusic(), 0);
    }
}

// Goes through the items in one world with a new scene for each. Item 0 is selected from the
// start, so its first tap already confirms, while the others need a second one.
TEST(MainMenu, EachItemRequestsItsSceneAfterTheOutPhase)
{
    const std::vector<menufix::Spot> spots = Column(7);  // one item more than the table
    // The seventh item has no scene behind it: its menu plays the out phase and goes idle with no
    // request, which comes back as "".
    const char* expected[] = {"STD_CHOOSELEVEL", "STD_HIGHSCORE", "STD_HELP", "STD_OPTION", "STD_ABOUT", "Exit", ""};
    Flow flow(menufix::Menu("MAINMENU", spots));
    for (int item = 0; item < 7; ++item) {
        SCOPED_TRACE(item);
        MainMenuScene menu;
        flow.Enter(&menu);
        EXPECT_EQ(menu.GetMenu().GetSelected(), 0);
        EXPECT_EQ(flow.Choose(&menu, menu.GetMenu(), spots[item]), expected[item]);
        EXPECT_EQ(menu.GetMenu().GetState(), kMenuIdle);
    }
}

TEST(MainMenu, LoadDropsEarlierInput)
{
    Flow flow(menufix::Menu("MAINMENU", Column(6)));
    flow.game.Release(kKeySlotStart);
    flow.game.Release(kKeySlotDown);
    // The point lies on the first item, which covers 100 to 120 across and 40 to 50 down, so a
    // touch that survived the load could act on the menu.
    flow.game.Touch(105, 45);
    MainMenuScene menu;
    flow.Enter(&menu);
    InputState* input = flow.game.Input();
    // One sum covers all three inputs: any of them left over makes it differ from 0.
    EXPECT_EQ(input->released[kKeySlotStart] + input->released[kKeySlotDown] + input->stylusDown, 0);
}

// The two level menus stand in different places, so the cursor shows which one is up.
const std::vector<menufix::Spot> kNewItems = Column(4, 20.0f);
// One item more than the new-game menu: the saved game takes index 1 and moves the levels down by
// one, so level 1 is item 2 here.
const std::vector<menufix::Spot> kContinueItems = Column(5, 150.0f);

// The plain "CHOOSELV" set has its animations but no items; the items come from the "NEW" and
// "CON" sets, of which the scene shows one.
std::vector<spritewriter::Animation> LevelMenus()
{
    return flowfix::Concat({menufix::Menu("CHOOSELV", {}), menufix::Menu("CHOOSELVNEW", kNewItems),
                            menufix::Menu("CHOOSELVCON", kContinueItems)});
}

// The file lands in the scratch folder, so a Flow must exist first. A failed ASSERT here leaves
// only this helper, not the calling test.
void WriteGoodSave() { ASSERT_TRUE(WriteContinueFile(nullptr, 120.5f)); }

// A well-formed scrambled file sealed with `key`.
void WriteSaveWithKey(uint32_t key)
{
    ScrambledFileOutputStream out(ProgramFolder() + "Data\\Continue.dat");
    ASSERT_TRUE(out.IsOpen());
    out.SetKey(key);
    WriteInt32(&out, 1);
    WriteInt32(&out, 0);
    WriteFloat(&out, 10.0f);
    ASSERT_TRUE(out.Close());
}

// The scene judges the saved game while it loads. A file it cannot use is deleted and the new-game
// menu comes up, otherwise the file stays and the continue menu is shown.
TEST(ChooseLevel, SavedGameIsCheckedAndABadOneDeletedBeforeTheMenu)
{
    struct {
        const char* what;
        void (*prepare)(const ScratchFolder&);
        bool kept;
    } cases[] = {
        {"no saved game", [](const ScratchFolder&) {}, false},
        {"a good saved game", [](const ScratchFolder&) { WriteGoodSave(); }, true},
        {"another installation's", [](const ScratchFolder&) { WriteSaveWithKey(InstallationKey() ^ 0x100u); }, false},
        {"last byte changed",
         [](const ScratchFolder& f) {
             WriteGoodSave();
             std::vector<unsigned char> bytes = f.Read("Data/Continue.dat");
             // The exclusive or changes the byte whatever it held and keeps the length, so only
             // the content can give the file away.
             bytes.back() ^= 1;
             f.Write("Data/Continue.dat", bytes);
         },
         false},
        {"cut short",
         [](const ScratchFolder& f) {
             WriteGoodSave();
             std::vector<unsigned char> bytes = f.Read("Data/Continue.dat");
             bytes.resize(bytes.size() - 10);
             f.Write("Data/Continue.dat", bytes);
         },
         false},
        {"only the tag", [](const ScratchFolder& f) { f.Write("Data/Continue.dat", scenefix::Bytes("QTX ")); }, false},
        {"a finished name entry's zero", [](const ScratchFolder& f) { f.Write("Data/Continue.dat", Int32(0)); }, false},
        {"an unfinished name entry",
         [](const ScratchFolder& f) {
             f.Write("Data/Continue.dat", scenefix::Join({Int32(2), Int32(3), scenefix::Bytes("ABC")}));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Flow flow(LevelMenus());
        // Runs after the Flow has set up its folder and before Enter, because Load is where the
        // file is looked at.
        c.prepare(flow.game.folder);
        ChooseLevelScene choose;
        flow.Enter(&choose);
        // Checked straight after Load, before any frame has run: the decision must be made before
        // the menu appears.
        EXPECT_EQ(flow.game.folder.Exists("Data/Continue.dat"), c.kept);
        EXPECT_EQ(choose.IsContinueAvailable(), c.kept);
        EXPECT_EQ(choose.GetMenu().GetSelected(), 1);
        flow.RunToWait(&choose, choose.GetMenu());
        // Twenty more frames of 0.1 seconds give the cursor time to come to rest on its item
        // before its position is read.
        for (int i = 0; i < 20; ++i) {
            flow.Step(&choose);
        }
        // Item 1 is at (20, 70) in the new menu and at (150, 70) in the other, so it is x that
        // tells which one is up.
        const menufix::Spot& item1 = c.kept ? kContinueItems[1] : kNewItems[1];
        EXPECT_NEAR(choose.GetMenu().GetCursorPos().x, item1.first, 0.5f);
        EXPECT_NEAR(choose.GetMenu().GetCursorPos().y, item1.second, 0.5f);
    }
}

// In the new menu the item index is the level. In the continue menu item 1 gives level 0, the
// continued game, and the levels follow from item 2.
TEST(ChooseLevel, ItemsGiveLevelsAndStartTheGame)
{
    struct {
        bool saved;
        int item;
        const char* scene;
        int32_t level;  // 7: untouched
    } cases[] = {
        {false, 0, "STD_MAINMENU", 7}, {false, 1, "STD_GAMEPLAY", 1}, {false, 3, "STD_GAMEPLAY", 3},
        {true, 0, "STD_MAINMENU", 7},  {true, 1, "STD_GAMEPLAY", 0},  {true, 2, "STD_GAMEPLAY", 1},
        {true, 3, "STD_GAMEPLAY", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? "continue menu, item " : "new menu, item ") + std::to_string(c.item));
        Flow flow(LevelMenus());
        GameWorld* game = flow.game.world;
        if (c.saved) {
            WriteGoodSave();
        }
        // No item gives level 7, so finding it afterwards proves that going back did not touch the
        // level.
        game->SetLevelNumber(7);
        // Flag down and music playing is the reverse of what starting a game should leave, so both
        // changes can be seen.
        game->SetMenuMusic(0);
        game->GetMenuSound()->Play(true);
        ChooseLevelScene choose;
        flow.Enter(&choose);
        const auto& spots = c.saved ? kContinueItems : kNewItems;
        EXPECT_EQ(flow.Choose(&choose, choose.GetMenu(), spots[c.item]), c.scene);
        EXPECT_EQ(game->GetLevelNumber(), c.level);
        bool started = c.level != 7;
        EXPECT_EQ(flow.MusicPlaying(), !started);
        // Starting a game stops the music and raises the flag again, so that the next main menu
        // starts it. Going back leaves both alone.
        EXPECT_EQ(game->GetMenuMusic(), started ? 1 : 0);
    }
}

TEST(Options, MenuOpensOnTheCurrentSetting)
{
    for (int32_t sound : {1, 0}) {
        Flow flow(menufix::Menu("OPTION", Column(3)));
        flow.game.world->SetSoundEnabled(sound);
        OptionScene options;
        flow.Enter(&options);
        EXPECT_EQ(options.GetMenu().GetSelected(), sound ? OptionScene::kSoundOn : OptionScene::kSoundOff);
    }
}

// The highlight follows the cursor, so a tick beside the item says which setting is on.
TEST(Options, TickMarksTheSettingThatIsOn)
{
    const std::vector<menufix::Spot> spots = Column(3);  // 20 x 10 items from (100, 40), 30 apart
    for (int32_t sound : {1, 0}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        Flow flow(menufix::Menu("OPTION", spots));
        flow.game.world->SetSoundEnabled(sound);
        // Declared after the Flow, so it is destroyed first: its destructor still uses the display
        // that belongs to the Flow's world.
        menufix::Screen screen(flow.game.world);
        OptionScene options;
        flow.Enter(&options);
        flow.RunToWait(&options, options.GetMenu());
        screen.display->Clear();
        ASSERT_TRUE(options.Render());
        // Counts tick-coloured pixels in a band beside one item, from its right edge at x = 120
        // and from 6 pixels above it to 6 below. Item 1 gives rows 64 to 86 and item 0 rows 34 to
        // 56, so the bands do not overlap.
        auto ticked = [&](int item) {
            int n = 0;
            for (int32_t y = 40 + 30 * item - 6; y <= 40 + 30 * item + 16; ++y) {
                for (int32_t x = 120; x <= 150; ++x) {
                    // The colour is converted to 5-6-5 first, since that is how the back buffer
                    // holds its pixels; only then can they be compared exactly.
                    n += screen.Pixel(x, y) == ToRgb565(Color(0x8CFFB0)) ? 1 : 0;
                }
            }
            return n;
        };
        int on = sound ? OptionScene::kSoundOn : OptionScene::kSoundOff;
        EXPECT_GT(ticked(on), 10);
        // 1 - on means the other setting only as long as the two sound items have the indexes 0
        // and 1.
        EXPECT_EQ(ticked(1 - on), 0);
        EXPECT_EQ(ticked(OptionScene::kBack), 0);
    }
}

TEST(Options, ChoiceAppliesSavesAndLeaves)
{
    struct {
        const char* what;
        int32_t soundBefore;
        int item;
        int32_t soundAfter;
        bool written;
        bool playing;
    } cases[] = {
        {"on while on: rewritten, music restarted", 1, OptionScene::kSoundOn, 1, true, true},
        {"off while on: music stopped", 1, OptionScene::kSoundOff, 0, true, false},
        {"on while off: music started", 0, OptionScene::kSoundOn, 1, true, true},
        {"back: nothing changes", 1, OptionScene::kBack, 1, false, true},
        {"back with sound off", 0, OptionScene::kBack, 0, false, false},
    };
    const std::vector<menufix::Spot> spots = Column(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Flow flow(menufix::Menu("OPTION", spots));
        GameWorld* game = flow.game.world;
        game->SetSoundEnabled(c.soundBefore);
        // Brings the music in line with the setting, as it would be on coming from the main menu.
        if (c.soundBefore) {
            game->GetMenuSound()->Play(true);
        }
        // Taken before the scene loads, as a base for the restart check: music that plays both
        // before and after does not show by itself that it was stopped in between.
        int32_t resetsBefore = flow.device.waveOut.Resets();
        OptionScene options;
        flow.Enter(&options);
        EXPECT_EQ(flow.Choose(&options, options.GetMenu(), spots[c.item]), "STD_MAINMENU");
        EXPECT_EQ(game->GetSoundEnabled(), c.soundAfter);
        EXPECT_EQ(flow.MusicPlaying(), c.playing);
        if (c.soundBefore && c.item == OptionScene::kSoundOn) {
            EXPECT_GT(flow.device.waveOut.Resets(), resetsBefore);  // stopped, then played from the start
        }
        // An ASSERT, because the reads below need the file. Back must not create it, even though
        // it leaves for the same scene.
        ASSERT_EQ(flow.game.folder.Exists("Data/Sound.dat"), c.written);
        EXPECT_FALSE(flow.game.folder.Exists("Data/Sound.dat.tmp"));
        if (c.written) {
            // The whole file is the setting as one 4-byte integer. Reading it back through
            // ReadSoundSetting checks the other direction as well.
            EXPECT_EQ(flow.game.folder.Read("Data/Sound.dat"), Int32(c.soundAfter));
            EXPECT_EQ(ReadSoundSetting(), c.soundAfter);
        }
    }
}

TEST(Options, LeftAndRightAreConsumedButMoveNothing)
{
    // Items in a row, where right would move the selection if it were passed on.
    Flow flow(menufix::Menu("OPTION", {{20.0f, 100.0f}, {60.0f, 100.0f}, {100.0f, 100.0f}}));
    OptionScene options;
    flow.Enter(&options);
    flow.RunToWait(&options, options.GetMenu());
    // The first item is selected, so a Right that reached the menu would have item 1 to go to. The
    // release must be used up all the same.
    flow.game.Release(kKeySlotRight);
    ASSERT_TRUE(flow.Step(&options));
    EXPECT_EQ(options.GetMenu().GetSelected(), 0);
    EXPECT_EQ(flow.game.Input()->released[kKeySlotRight], 0);
    flow.game.Release(kKeySlotLeft);
    ASSERT_TRUE(flow.Step(&options));
    EXPECT_EQ(flow.game.Input()->released[kKeySlotLeft], 0);
    // Nothing lies left of the first item, so for Left the test is that the release is gone and
    // that the menu still waits, with nothing confirmed.
    EXPECT_EQ(options.GetMenu().GetState(), kMenuWait);
}

// Escape (A) and Backspace (B) leave every menu with a Back item as confirming Back does: the level
// and the sound setting stay as they were, and no file is written.
TEST(MenuScenes, EscapeAndBackspaceGoBackWhereThereIsABackItem)
{
    for (int32_t slot : {kKeySlotA, kKeySlotB}) {
        SCOPED_TRACE(slot == kKeySlotA ? "Escape (A)" : "Backspace (B)");
        // All three scenes' menus go into one collection, so that one world can serve them in
        // turn.
        Flow flow(flowfix::Concat({LevelMenus(), menufix::Menu("OPTION", Column(3)), menufix::Menu("HELP", Column(3))}));
        GameWorld* game = flow.game.world;
        game->SetLevelNumber(7);
        ChooseLevelScene choose;
        OptionScene options;
        HelpScene help;
        const struct {
            GameScene* scene;
            const MenuWidget* menu;
        } cases[] = {{&choose, &choose.GetMenu()}, {&options, &options.GetMenu()}, {&help, &help.GetPage().GetMenu()}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.scene->GetName().CStr());
            flow.Enter(c.scene);
            // The key is given only once the menu waits for input, so that the in phase cannot be
            // what swallows it.
            flow.RunToWait(c.scene, *c.menu);
            flow.game.Release(slot);
            EXPECT_EQ(flow.RunToRequest(c.scene, *c.menu), "STD_MAINMENU");
            EXPECT_EQ(flow.game.Input()->released[slot], 0);
            // Each scene is unloaded before the next one is entered, as they share one world and
            // its input.
            c.scene->Unload();
        }
        EXPECT_EQ(game->GetLevelNumber(), 7);
        EXPECT_EQ(game->GetSoundEnabled(), 1);
        EXPECT_FALSE(flow.game.folder.Exists("Data/Sound.dat"));
    }
}

TEST(MenuScenes, PausedUpdatesMoveNothing)
{
    Flow flow(flowfix::Concat({menufix::Menu("MAINMENU", Column(6)), LevelMenus(), menufix::Menu("OPTION", Column(3))}));
    MainMenuScene mainMenu;
    ChooseLevelScene choose;
    OptionScene options;
    struct {
        GameScene* scene;
        const MenuWidget* menu;
    } cases[] = {{&mainMenu, &mainMenu.GetMenu()}, {&choose, &choose.GetMenu()}, {&options, &options.GetMenu()}};
    for (const auto& c : cases) {
        flow.Enter(c.scene);
        flow.game.Release(kKeySlotStart);
        // Calls Update directly, since Step moves the scene's clock and passes false for the
        // pause. The 0.5 seconds are as long as the whole in phase, so any time let through would
        // show in the state time.
        EXPECT_TRUE(c.scene->Update(0.5f, true));
        EXPECT_EQ(c.menu->GetStateTime(), 0.0f);
        EXPECT_EQ(flow.game.Input()->released[kKeySlotStart], 1);  // not gathered while paused
    }
}

}  // namespace
