// LoadTitleTest.cpp: the loading scene's progress frames, bar, logo, sound setting and wait; the
// title's ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixtures.h"
#include "SceneFixtures.h"
#include "TestBitmaps.h"
#include "engine/SurfaceCache.h"
#include "gfx/Gf2D.h"
#include "gfx/Surface.h"
#include "platform/headless/HeadlessDisplay.h"
#include "scenes/LoadScene.h"
#include "scenes/TitleScene.h"

namespace {

using scenefix::Int32;

// Drives the loading scene and the title scene with a scratch folder and, for the drawing, a
// headless screen. Load and the first Update of the loading scene bring in the sound setting, the
// logo and the sprite collection, and a progress frame is presented as bitmaps enter the surface
// cache. After that the scene's clock decides when it leaves for the title. The title leaves for
// the main menu when its animation has played, or sooner on the start key or a tap.
const uint16_t kWhite = 0xFFFF;
const uint16_t kGrey = 0x9CD3;  // 0x999999 in 5-6-5

// A headless screen that notes, at every present, where the white fill of the bar row ends.
class BarDisplay : public HeadlessDisplay {
public:
    // Walks right along row 241 from column 70 until the white ends, one entry per present. White
    // up to column 118 stops x at 119 and notes 48; the width check ends the walk when the white
    // reaches the right edge.
    int EndDraw() override
    {
        int32_t x = 70;
        while (x < Width() && ReadPixel(x, 241) == kWhite) {
            x++;
        }
        fills.push_back(x - 1 - 70);  // the bar's w; -1 with no fill
        return HeadlessDisplay::EndDraw();
    }
    std::vector<int32_t> fills;
};

class LoadTest : public ::testing::Test {
protected:
    // The backend has to be in place before a test opens the display.
    void SetUp() override { PlatSetDisplayBackend(&screen); }
    void TearDown() override
    {
        // Leave no picture behind in memory a later test's fresh (uncleared) back buffer may reuse.
        game.world->GetDisplay()->Clear();
        // The display goes while its backend is still installed; only then is the backend taken
        // out, because screen is destroyed with the fixture.
        game.world->GetDisplay()->Destroy();
        PlatSetDisplayBackend(nullptr);
    }
    void OpenDisplay(int32_t width = 240, int32_t height = 320)
    {
        // Two bytes per pixel, and rows that follow each other without padding.
        ASSERT_TRUE(screen.SetLayout(width, height, 2, 2 * width));
        ASSERT_TRUE(game.world->GetDisplay()->Create(reinterpret_cast<PlatWindow*>(0x1000), 0));
        game.world->GetDisplay()->SetDisplayProperties(screen.GetDisplayProperties());
    }
    uint16_t Back(int32_t x, int32_t y) { return game.world->GetDisplay()->GetBackBuffer()->GetPixel(x, y); }

    // A collection whose one animation shows `bitmaps` distinct pictures, one per layer.
    void WriteCollection(int bitmaps)
    {
        spritewriter::Animation anim;
        anim.name = "ALL";
        for (int i = 0; i < bitmaps; ++i) {
            // Every picture has its own file name, so the cache cannot share one surface between
            // layers and 20 pictures count as 20 bitmaps.
            std::string name = "Data\\b" + std::to_string(i) + ".bmp";
            game.folder.Write("Data/b" + std::to_string(i) + ".bmp", testbitmaps::SolidBmp(2, 2, 0x1234));
            spritewriter::Layer layer;
            layer.AddPicture(0.0f, menufix::Pic(name.c_str()));
            layer.AddPosition(0.0f, 0.0f, 0.0f);
            anim.layers.push_back(layer);
        }
        spritewriter::Sprite sprite;
        sprite.name = "STD_SCENE";
        sprite.animations.push_back(anim);
        spritewriter::Collection c;
        c.sprites.push_back(sprite);
        ASSERT_TRUE(spritewriter::WriteFile(c, (game.folder / "Data/std.gan").string()));
    }

    BarDisplay screen;
    scenefix::Game game;
    LoadScene load;
};

TEST_F(LoadTest, ProgressFramesFollowTheBitmapCount)
{
    OpenDisplay();
    game.folder.Write("Data/COMPANYLOGO.BMP", testbitmaps::SolidBmp(40, 30, 0x0010));
    WriteCollection(20);
    game.Attach(&load);
    ASSERT_TRUE(load.Load());
    ASSERT_TRUE(load.Update(0.0f, false));
    EXPECT_TRUE(load.IsCollectionLoaded());
    // The scene must take itself off the cache after loading, or later bitmaps would go on
    // reporting progress to it.
    EXPECT_EQ(game.world->GetSurfaceCache()->GetProgressListener(), nullptr);
    EXPECT_EQ(game.world->GetSprites()->GetSpriteCount(), 1);
    // The logo is the cache's first bitmap; the collection's 20 bring it to 21, the full bar.
    ASSERT_EQ(screen.fills.size(), 20u);
    // The first frame belongs to the second bitmap, since the logo was loaded before the frames
    // began. The frame of the 10th bitmap is therefore at index 8, and below frame i stands for i
    // + 2 bitmaps.
    EXPECT_EQ(screen.fills[10 - 2], 48);  // 10 / 21 * 100 + 0.5 = 48.1
    EXPECT_EQ(screen.fills.back(), 100);
    for (size_t i = 0; i < screen.fills.size(); ++i) {
        EXPECT_EQ(screen.fills[i], LoadScene::BarFill(static_cast<float>(i + 2) * SurfaceCache::kProgressStep));
    }
    EXPECT_EQ(screen.ReadPixel(10, 10), 0x0010);  // the logo under the bar
}

TEST_F(LoadTest, BarFillStaysInsideTheBackBuffer)
{
    // The fill ends at column 70 + w. 22 surfaces give 22 / 21 * 100 + 0.5, cut to 105, and so
    // column 175, past the full bar's 170. 60 surfaces would reach column 356 and must stop at the
    // last column, 239; a screen 160 wide stops at 159.
    struct {
        int32_t width, height;
        int surfaces;
        int32_t lastWhite;  // column of the fill's end on row 240; -1: no row 240
    } cases[] = {
        {240, 320, 10, 118}, {240, 320, 21, 170}, {240, 320, 22, 175},
        {240, 320, 60, 239}, {240, 242, 21, 170}, {160, 320, 21, 159},
        {240, 200, 21, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.surfaces));
        OpenDisplay(c.width, c.height);
        game.Attach(&load);
        load.DrawProgress(static_cast<float>(c.surfaces) * SurfaceCache::kProgressStep);
        // With 200 rows the bar lies below the screen, so there is no pixel to compare and the
        // case is only that DrawProgress copes.
        if (c.lastWhite < 0) {
            continue;
        }
        EXPECT_EQ(Back(c.lastWhite, 240), kWhite);
        if (c.lastWhite + 1 < c.width) {
            EXPECT_NE(Back(c.lastWhite + 1, 240), kWhite);
        }
        // The edge can be seen only if the fill stops short of it and the screen is wide enough to
        // have column 170.
        if (c.lastWhite < 170 && 170 < c.width) {
            EXPECT_EQ(Back(170, 241), kGrey);  // the outline's right edge shows past the fill
        }
        EXPECT_EQ(Back(0, 239), 0);  // nothing wrapped round into the row above
        EXPECT_EQ(Back(0, 241), 0);
    }
}

TEST_F(LoadTest, LeavesForTheTitleOnlyAfterFourSeconds)
{
    // Without a path nothing is loaded, but the wait and the way out must be the same.
    for (bool withCollection : {true, false}) {
        SCOPED_TRACE(withCollection ? "with a collection" : "no sprite file path");
        WriteCollection(1);
        if (!withCollection) {
            game.world->SetSpriteFilePath("");
        }
        game.Attach(&load);
        load.SetTime(0.0f);
        ASSERT_TRUE(load.Load());
        ASSERT_TRUE(load.Update(0.0f, false));
        EXPECT_EQ(game.world->GetSprites()->GetSpriteCount(), withCollection ? 1 : 0);
        // Exactly four seconds is still too early; the time has to be past 4, as 4.01 is.
        load.SetTime(4.0f);
        ASSERT_TRUE(load.Update(4.0f, false));
        EXPECT_TRUE(load.GetRequestedScene().IsEmpty());
        load.SetTime(4.01f);
        ASSERT_TRUE(load.Update(0.01f, false));
        EXPECT_TRUE(load.GetRequestedScene() == "STD_TITLE");
        // Both rounds use the same scene and world, so the request, the logo and the sprites are
        // cleared for the next one.
        load.ClearRequest();
        load.Unload();
        game.world->GetSprites()->Clear();
    }
}

TEST_F(LoadTest, LogoIsHeldThroughTheCacheWhileLoaded)
{
    game.Attach(&load);
    game.folder.Write("Data/COMPANYLOGO.BMP", testbitmaps::SolidBmp(8, 8, 0x0010));
    ASSERT_TRUE(load.Load());
    SurfaceCache* cache = game.world->GetSurfaceCache();
    ASSERT_EQ(cache->GetCount(), 1);
    // The cache keeps the full path in upper case, so the spelling in the folder does not matter.
    EXPECT_TRUE(cache->GetNameAt(0) == (ProgramFolder() + "DATA\\COMPANYLOGO.BMP").ToUpper());
    EXPECT_NE(load.GetLogo().GetSurface(), nullptr);
    ASSERT_TRUE(load.Unload());
    // Unload gives up the only hold on the logo, and the cache then drops the entry.
    EXPECT_EQ(cache->GetCount(), 0);

    // Without the bitmap the frame shows only the bar.
    std::filesystem::remove(game.folder / "Data/COMPANYLOGO.BMP");
    ASSERT_TRUE(load.Load());
    EXPECT_EQ(load.GetLogo().GetSurface(), nullptr);
    OpenDisplay();
    load.DrawProgress(1.0f);
    EXPECT_EQ(Back(10, 10), 0);
    // A full bar covers columns 70 to 170, so this point is inside it.
    EXPECT_EQ(Back(120, 241), kWhite);
}

TEST_F(LoadTest, SoundSettingFromFile)
{
    struct {
        const char* what;
        bool present;
        std::vector<unsigned char> bytes;
        int32_t expected;
    } cases[] = {
        {"missing: on", false, {}, 1},
        {"off", true, Int32(0), 0},
        {"on", true, Int32(1), 1},
        {"any other nonzero value is on", true, Int32(256), 256},
        {"empty: on", true, {}, 1},
        {"three bytes of a zero: on", true, {0, 0, 0}, 1},
    };
    game.Attach(&load);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed in each round, so that a case without a file does not find the previous one's.
        std::filesystem::remove(game.folder / "Data/Sound.dat");
        if (c.present) {
            game.folder.Write("Data/Sound.dat", c.bytes);
        }
        // No case expects -5, so a Load that left the setting alone would show.
        game.world->SetSoundEnabled(-5);
        ASSERT_TRUE(load.Load());
        // A whole number is taken as stored, 256 included; a missing file or one with fewer than
        // four bytes gives 1.
        EXPECT_EQ(game.world->GetSoundEnabled(), c.expected);
        load.Unload();
    }
}

// The title fixture: one animation "TITLE" that lasts 3 s.
class TitleTest : public ::testing::Test {
protected:
    // The sprites must be in the world before title.Load(), or the scene finds no animation and
    // leaves at its first update.
    void Enter(bool withTitle = true)
    {
        std::vector<spritewriter::Animation> animations;
        if (withTitle) {
            animations.push_back(menufix::Items("TITLE", {{0.0f, 0.0f}}, "Data\\plain.bmp", 3.0f));
        }
        menufix::LoadScene(game.folder, game.world, animations);
        game.Attach(&title);
        title.SetTime(0.0f);
        title.Load();
    }
    // Update is given no elapsed time, so the clock set here alone decides whether the animation
    // has ended.
    bool LeavesAt(float time)
    {
        title.SetTime(time);
        EXPECT_TRUE(title.Update(0.0f, false));
        return title.GetRequestedScene() == "STD_MAINMENU";
    }

    scenefix::Game game;
    TitleScene title;
};

TEST_F(TitleTest, LeavesWhenTheAnimationHasPlayedOrOnStartOrTap)
{
    struct {
        const char* what;
        float time;
        int32_t slot;  // -1: none, -2: a stylus touch
        bool leaves;
    } cases[] = {
        {"still playing", 2.99f, -1, false},
        {"played out", 3.0f, -1, true},
        {"start key", 0.0f, kKeySlotStart, true},
        {"tap", 1.0f, -2, true},
        {"up", 1.0f, kKeySlotUp, false},
        {"down", 1.0f, kKeySlotDown, false},
        {"left", 1.0f, kKeySlotLeft, false},
        {"right", 1.0f, kKeySlotRight, false},
        {"A", 1.0f, kKeySlotA, false},
        {"B", 1.0f, kKeySlotB, false},
        {"C", 1.0f, kKeySlotC, false},
    };
    // Entered once for all cases, which is why each round clears the request and uses up its own
    // input.
    Enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        title.ClearRequest();
        if (c.slot == -2) {
            game.Touch(100, 100);
        } else if (c.slot >= 0) {
            game.Release(c.slot);
        }
        EXPECT_EQ(LeavesAt(c.time), c.leaves);
        // The start key and the tap must be consumed, or the next scene would see them too.
        EXPECT_EQ(game.Input()->released[kKeySlotStart] + game.Input()->stylusDown, 0);
        if (c.slot >= 0 && !c.leaves) {
            EXPECT_EQ(game.Input()->released[c.slot], 1);  // other keys are not read
            game.Input()->released[c.slot] = 0;
        }
    }
}

TEST_F(TitleTest, LoadDropsEarlierInputAndNoAnimationLeavesAtOnce)
{
    // Given before Enter, so Load has to discard them; otherwise the title would leave at time 0.
    game.Release(kKeySlotStart);
    game.Touch(10, 10);
    Enter();
    EXPECT_FALSE(LeavesAt(0.0f));

    TitleScene bare;
    game.world->GetSprites()->Clear();
    game.Attach(&bare);
    bare.Load();
    EXPECT_EQ(bare.GetTitle(), nullptr);
    EXPECT_TRUE(bare.Update(0.0f, false));
    EXPECT_TRUE(bare.GetRequestedScene() == "STD_MAINMENU");
}

}  // namespace
