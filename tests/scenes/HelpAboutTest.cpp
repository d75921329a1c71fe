// HelpAboutTest.cpp: the help and about pages are built from the game world's texts and boxes.
#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "gfx/BitmapFont.h"
#include "scenes/AboutScene.h"
#include "scenes/HelpScene.h"

namespace {

// Runs the help and the about scene through the same steps: attach, load, one paused update,
// unload. The expected text is made with the world's own font, help wrapped to 195 and justified,
// about wrapped to 185 and centred. Those widths are the widths of the boxes, 210 - 15 and 200 -
// 15.
TEST(HelpAbout, PagesStartBelowTheirBoxAndFreeTheirSurface)
{
    scenefix::Game game;
    HelpScene help;
    AboutScene about;
    BitmapFont* font = game.world->GetFont();
    struct {
        TextPageScene* scene;
        String expectedText;
        Rect box;
    } cases[] = {
        {&help, font->JustifyText(font->WrapText(game.world->GetHelpText(), 195), 195), Rect(15, 62, 210, 256)},
        {&about, font->CenterText(font->WrapText(game.world->GetAboutText(), 185), 185), Rect(15, 62, 200, 256)},
    };
    for (auto& c : cases) {
        game.Attach(c.scene);
        ASSERT_TRUE(c.scene->Load());
        const TextPage& page = c.scene->GetPage();
        EXPECT_TRUE(page.GetText() == c.expectedText);
        EXPECT_EQ(page.GetBox().right, c.box.right);
        EXPECT_EQ(page.GetX(), 15.0f);
        // 256 is the bottom of both boxes, so the page starts just under the visible area.
        EXPECT_EQ(page.GetShownY(), 256.0f);
        EXPECT_FALSE(page.GetSurface().IsEmpty());
        EXPECT_EQ(page.GetMenu().GetState(), kMenuIn);
        EXPECT_TRUE(c.scene->Update(0.1f, true));  // paused: nothing moves
        EXPECT_EQ(page.GetMenu().GetStateTime(), 0.0f);
        ASSERT_TRUE(c.scene->Unload());
        EXPECT_TRUE(page.GetSurface().IsEmpty());
    }
}

}  // namespace
