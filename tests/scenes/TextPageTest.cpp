// TextPageTest.cpp: the outlined page surface, auto-scroll, the scroll items and their limits, follow and back.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixtures.h"
#include "TestBitmaps.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "scenes/TextPage.h"

namespace {

const Rect kBox(15, 62, 200, 256);
// The page's three items in a column below the box.
const std::vector<menufix::Spot> kItems = {{200, 270}, {200, 285}, {200, 300}};

class PageTest : public ::testing::Test {
protected:
    void Make(const std::string& text, float firstY)
    {
        menufix::LoadScene(folder, &world, menufix::Menu("HELP", kItems));
        ASSERT_TRUE(page.Build(&world, text.c_str(), kBox, kTextJustified, firstY));
        page.StartMenu("HELP");
    }
    void Step(const MenuInput& input, float dt = 0.01f) { ASSERT_TRUE(page.Update(&scene, dt, input)); }
    void ToWait()
    {
        Step(MenuInput(), 0.6f);
        ASSERT_EQ(page.GetMenu().GetState(), kMenuWait);
    }
    // Two taps on an item: the first selects it, the second confirms it.
    void Choose(int32_t item)
    {
        MenuInput tap;
        tap.tapped = true;
        tap.tapPoint = Vector2(kItems[item].first + 5, kItems[item].second + 5);
        if (page.GetMenu().GetSelected() != item) {
            Step(tap);
        }
        Step(tap);
    }
    static std::string Lines(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += i ? "\nLine" : "Line";
        }
        return s;
    }

    ScratchFolder folder;
    World world;
    Scene scene;
    TextPage page;
};

TEST_F(PageTest, BuildLaysOutAndPlaces)
{
    Make(Lines(3), 256.0f);
    EXPECT_EQ(page.GetTextHeight(), 60);
    EXPECT_EQ(page.GetSurface().Height(), 60);
    EXPECT_EQ(page.GetSurface().Width(), page.GetTextWidth());
    EXPECT_EQ(page.GetX(), 15.0f);
    EXPECT_EQ(page.GetTargetY(), 256.0f);
    EXPECT_EQ(page.GetShownY(), 256.0f);
    EXPECT_TRUE(page.IsAutoScrolling());
    EXPECT_EQ(page.GetMenu().GetSelected(), TextPage::kBack);
}

TEST_F(PageTest, ShortTextRisesToRestOnTheBoxBottom)
{
    Make("Hi", 256.0f);
    Step(MenuInput(), 1.0f);
    EXPECT_EQ(page.GetTargetY(), 241.0f);  // 15 pixels per second
    Step(MenuInput(), 1.0f);
    EXPECT_EQ(page.GetTargetY(), 236.0f);  // 256 - 20: the last line on the bottom edge
    Step(MenuInput(), 1.0f);
    EXPECT_EQ(page.GetTargetY(), 236.0f);
    Choose(TextPage::kScrollUp);
    EXPECT_EQ(page.GetTargetY(), 62.0f);  // jumps to the box top
    EXPECT_FALSE(page.IsAutoScrolling());
}

TEST_F(PageTest, ScrollItemsStopAtTheLimits)
{
    Make(Lines(20), 256.0f);  // 400 pixels high: bottom limit 256 - 400 = -144
    ToWait();
    Choose(TextPage::kScrollUp);  // still rising from below: the target goes to the box top
    EXPECT_EQ(page.GetTargetY(), 62.0f);
    EXPECT_FALSE(page.IsAutoScrolling());
    Choose(TextPage::kScrollUp);  // already at the top: nothing
    EXPECT_EQ(page.GetTargetY(), 62.0f);
    Choose(TextPage::kScrollDown);
    EXPECT_EQ(page.GetTargetY(), 32.0f);
    for (int i = 0; i < 10; ++i) {
        Choose(TextPage::kScrollDown);
    }
    EXPECT_EQ(page.GetTargetY(), -144.0f);
    Choose(TextPage::kScrollUp);
    EXPECT_EQ(page.GetTargetY(), -114.0f);
    EXPECT_EQ(page.GetMenu().GetState(), kMenuWait);  // scroll items never play the menu out
}

TEST_F(PageTest, ShownYFollowsAtRateOnePerSecond)
{
    Make(Lines(20), 256.0f);
    ToWait();
    Choose(TextPage::kScrollUp);
    float before = page.GetShownY();
    Step(MenuInput(), 0.5f);
    EXPECT_FLOAT_EQ(page.GetShownY(), before + (62.0f - before) * 0.5f);
    Step(MenuInput(), 2.0f);  // would overshoot: lands on the target
    EXPECT_EQ(page.GetShownY(), 62.0f);
}

// A new text while the page is shown (the online scores' line arriving): laid out and drawn anew,
// the scroll, its mode and the menu where they were.
TEST_F(PageTest, RebuildKeepsTheScrollAndTheMenu)
{
    Make(Lines(20), 256.0f);
    ToWait();
    Choose(TextPage::kScrollDown);
    Step(MenuInput(), 0.25f);
    float target = page.GetTargetY(), shown = page.GetShownY();
    ASSERT_TRUE(page.Rebuild(("World #1\n\n" + Lines(20)).c_str(), kTextJustified));
    EXPECT_EQ(page.GetTextHeight(), 440);
    EXPECT_EQ(page.GetSurface().Height(), 440);
    EXPECT_EQ(page.GetTargetY(), target);
    EXPECT_EQ(page.GetShownY(), shown);
    EXPECT_FALSE(page.IsAutoScrolling());
    EXPECT_EQ(page.GetMenu().GetState(), kMenuWait);
    EXPECT_EQ(page.GetMenu().GetSelected(), TextPage::kScrollDown);
    EXPECT_EQ(std::string(page.GetText().CStr()).compare(0, 8, "World #1"), 0);
}

TEST_F(PageTest, BackPlaysTheMenuOutThenAsksForTheMainMenu)
{
    Make(Lines(3), 256.0f);
    ToWait();
    MenuInput confirm;
    confirm.confirm = true;
    Step(confirm);
    EXPECT_EQ(page.GetMenu().GetState(), kMenuOut);
    EXPECT_TRUE(scene.GetRequestedScene().IsEmpty());
    Step(MenuInput(), 0.6f);
    EXPECT_EQ(page.GetMenu().GetState(), kMenuIdle);
    EXPECT_TRUE(scene.GetRequestedScene() == "STD_MAINMENU");
    EXPECT_LT(page.GetTargetY(), 256.0f);  // the text was still rising
}

TEST_F(PageTest, SurfaceIsWhiteOnBlackOutlineOnYellowAndBlitsKeyed)
{
    // Font strips whose glyphs are a four-row bar (rows 8 to 11): the outline shows above and below it.
    std::vector<uint16_t> white(798 * 20, 0), black(798 * 20, 0xFFFF);
    for (int y = 8; y <= 11; ++y) {
        for (int x = 0; x < 798; ++x) {
            white[y * 798 + x] = 0xFFFF;
            black[y * 798 + x] = 0x0000;
        }
    }
    folder.Write("Data/FONT.BMP", testbitmaps::Bmp(798, 20, white));
    folder.Write("Data/FONTBLACK.BMP", testbitmaps::Bmp(798, 20, black));
    ASSERT_TRUE(world.GetFont()->Load(ProgramFolder() + "DATA\\FONT.BMP", Color(0x000000)));
    ASSERT_TRUE(world.GetBlackFont()->Load(ProgramFolder() + "DATA\\FONTBLACK.BMP", Color(0xFFFFFF)));
    menufix::Screen screen(&world);
    Make("I", 100.0f);
    const Surface& s = page.GetSurface();
    const uint16_t kYellow = ToRgb565(Color(0xFFFF00));
    struct {
        int y;
        uint16_t pixel;
    } rows[] = {{5, kYellow}, {7, 0x0000}, {9, 0xFFFF}, {11, 0xFFFF}, {12, 0x0000}, {13, kYellow}};
    for (const auto& row : rows) {
        EXPECT_EQ(s.GetPixel(3, row.y), row.pixel) << "row " << row.y;
    }
    screen.display->FillRect(0, 0, 239, 319, Color(0x00FF00));
    ASSERT_TRUE(page.Render(screen.display));
    EXPECT_EQ(screen.Pixel(18, 109), 0xFFFF);
    EXPECT_EQ(screen.Pixel(18, 107), 0x0000);
    EXPECT_EQ(screen.Pixel(18, 105), 0x07E0);  // yellow is keyed out: what was there shows
}

}  // namespace
