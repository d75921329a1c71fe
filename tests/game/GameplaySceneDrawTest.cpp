// GameplaySceneDrawTest.cpp: what the gameplay scene puts on screen: stones, bursts, the highlight, the score,
// the quit question, the message line, and the fallbacks for missing art.
#include "GameplayFixtures.h"

#include <string>
#include <vector>

#include "engine/InputState.h"
#include "game/MessageLine.h"

using namespace gameplay;

namespace {

struct Expect {
    int32_t x, y;
    uint16_t pixel;
};

int32_t Count(const std::string& text, const std::string& what)
{
    int32_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        n++;
    }
    return n;
}

}  // namespace

// The outline follows the group's border (white for two or more stones, red for one), and the size
// sits on the highlighted stone in white, outlined in black. The solid test fonts draw each glyph as a block.
TEST_F(GameplayTest, HighlightOutlineAndGroupSize)
{
    struct Case {
        const char* name;
        Layout layout;
        int32_t hc, hr;
        std::vector<Expect> pixels;
    } cases[] = {
        {"group of three",
         Layout().Paint(0, 0, 1, 0, 5).Paint(0, 1, 0, 1, 5),
         0,
         0,
         {
             {30, 52, kWhite},            // top of (0, 0)
             {12, 90, kWhite},            // left of (0, 1)
             {59, 60, kWhite},            // right of (1, 0), inside its cell
             {45, 76, kWhite},            // below (1, 0), on the top row of (1, 1)
             {35, 90, kWhite},            // right of (0, 1)
             {20, 100, kWhite},           // below (0, 1)
             {35, 60, kStonePixel[5]},    // no edge between (0, 0) and (1, 0)
             {12, 80, kWhite},            // left edges of (0, 0) and (0, 1) meet
             {60, 60, kStonePixel[2]},    // (2, 0) is not outlined
             {19, 56, kWhite},            // "3" at 12 + (24 - 9) / 2, 52 + (24 - 16) / 2
             {27, 75, kWhite},
             {18, 56, kBlack},            // its black outline
             {28, 76, kBlack},
             {19, 55, kBlack},
         }},
        {"lone stone",
         Layout(),
         4,
         4,
         {
             {110, 148, kRed},   // top of (4, 4) at 108, 148
             {108, 160, kRed},   // left
             {131, 160, kRed},   // right, inside the cell
             {110, 172, kRed},   // bottom, on the next row
             {132, 160, kStonePixel[(5 + 8) % 5]},
             {116, 152, kWhite},  // "1" is 7 wide: 108 + 8
             {115, 152, kBlack},
             {123, 152, kBlack},
         }},
    };
    LoadArt();
    for (const Case& k : cases) {
        StartWith(MakeBoard(k.layout, k.hc, k.hr), 0.0f);
        Draw();
        for (const Expect& e : k.pixels) {
            EXPECT_EQ(e.pixel, Pixel(e.x, e.y)) << k.name << " at " << e.x << "," << e.y;
        }
        scene->Unload();
    }
}

TEST_F(GameplayTest, DrawsBackgroundStonesBurstsFrameAndScore)
{
    LoadArt();
    StartWith(MakeBoard(Layout().Paint(0, 0, 1, 0, 5).Paint(0, 1, 0, 1, 5), 4, 4, 0), 0.0f);
    Tap(20, 60);
    Step();
    Tap(20, 60);
    Step(0.1f);
    Draw();
    const Expect pixels[] = {
        {5, 100, kBgPixel},                         // left of the board
        {12 + 24 * 3 + 12, 52 + 12, kStonePixel[3]},  // (3, 0): colour 3
        {12 + 24 * 8 + 12, 52 + 24 * 9 + 12, kStonePixel[(8 + 18) % 5]},
        {12 + 2, 52 + 2, kBurstPixel},              // the picked group bursts
        {12 + 24 + 20, 52 + 20, kBurstPixel},
        {120, 300, kBorderPixel},                   // frame at the bottom
        {142, 296, kWhite},                         // "27": 18 wide, (93 - 18) / 2 = 37 from 100
        {137, 296, kWhite},
        {155, 316, kBlack},                         // the shadow one pixel down and right
        {136, 296, kBorderPixel},
    };
    for (const Expect& e : pixels) {
        EXPECT_EQ(e.pixel, Pixel(e.x, e.y)) << e.x << "," << e.y;
    }
    EXPECT_EQ(27, scene->GetBoard()->Score());
}

TEST_F(GameplayTest, QuestionHidesTheBoard)
{
    LoadArt();
    StartWith(MakeBoard(Layout(), 0, 9), 0.0f);
    Release(kKeySlotA);
    Step();
    Draw();
    EXPECT_EQ(kQuitPixel, Pixel(100, 150));
    EXPECT_EQ(kBgPixel, Pixel(24, 256));  // stone (0, 8) not drawn
    EXPECT_EQ(kBgPixel, Pixel(20, 272));  // nor the size of the highlighted (0, 9)
    EXPECT_EQ(kBgPixel, Pixel(12, 280));  // nor its outline
    EXPECT_EQ(kBorderPixel, Pixel(120, 300));
}

// The talk bar art would reach into the board: it is lifted into the strip above it. The text shows
// once the bar has come in, for a few seconds from its posting time, then the line is gone.
TEST_F(GameplayTest, MessageLineStaysAboveTheBoardForAFewSeconds)
{
    LoadArt();
    StartWith(MakeBoard(Layout(), 4, 4), 0.0f);
    world.Update(1.0f, false);
    Tap(235, 310);
    Step();
    ASSERT_TRUE(scene->IsAsking());
    // The question's line is one line; the bar holds two, so the check posts two in its place.
    world.SetMessage(String("Leave this\r\nlevel?"), world.GetMessageTime());
    Draw();
    EXPECT_NE(kBarPixel, Pixel(25, 24));  // the bar is still fading in, and the text waits for it
    EXPECT_NE(kWhite, Pixel(120, 11));
    world.Update(0.25f, false);
    Draw();
    // Bar 200 x 30 from (20, 40), lifted by 18 to rows 22..51; two lines of text in rows 11..50.
    EXPECT_EQ(kBarPixel, Pixel(25, 24));
    EXPECT_EQ(kBarPixel, Pixel(218, 51));
    EXPECT_EQ(kWhite, Pixel(120, 11));
    EXPECT_EQ(kWhite, Pixel(120, 50));
    for (int32_t x = 0; x < 240; x++) {
        ASSERT_NE(kBarPixel, Pixel(x, 52)) << x;
        ASSERT_NE(kWhite, Pixel(x, 52)) << x;
    }
    world.Update(kMessageShowSeconds - 0.26f, false);
    Draw();
    EXPECT_EQ(kBarPixel, Pixel(25, 24));
    world.Update(0.02f, false);
    Draw();
    EXPECT_EQ(kBgPixel, Pixel(25, 24));
    EXPECT_EQ(kBgPixel, Pixel(120, 30));
}

// From 300 s to the level's end the line says "Time's up!" and the final score on two lines, over a
// praise posted just before; the posted text stays as it was. A row through the solid glyphs shows as
// many white pixels as the same text drawn alone.
TEST_F(GameplayTest, TimesUpShowsTheScoreUntilTheLevelEnds)
{
    struct Case {
        float clock;
        int32_t firstRow;    // two lines fill rows 11..50, one line rows 27..46
        const char* first;
        const char* second;  // row 40
    } cases[] = {
        {299.0f, 36, "Cool", "Cool"},
        {300.3f, 20, "Time's up!", "Score 1234"},
        {302.9f, 20, "Time's up!", "Score 1234"},
        {303.0f, 20, "Time's up!", "Score 1234"},
    };
    auto whiteInRow = [&](int32_t y) {
        int32_t n = 0;
        for (int32_t x = 0; x < 240; x++) {
            n += Pixel(x, y) == kWhite;
        }
        return n;
    };
    auto whiteOf = [&](const char* text) {
        world.GetDisplay()->Clear();
        world.GetFont()->DrawText(world.GetDisplay()->GetBackBuffer()->GetGC(), 0, 100, text);
        return whiteInRow(110);
    };
    LoadArt();
    for (const Case& k : cases) {
        int32_t first = whiteOf(k.first);
        int32_t second = whiteOf(k.second);
        StartWith(MakeBoard(Layout(), 4, 4, 1234), k.clock);
        world.SetMessage("Cool", world.GetActiveTime());
        world.Update(0.3f, false);
        Draw();
        EXPECT_EQ(first, whiteInRow(k.firstRow)) << k.clock;
        EXPECT_EQ(second, whiteInRow(40)) << k.clock;
        EXPECT_EQ(String("Cool"), Message()) << k.clock;
        scene->Unload();
    }
    // At the end the score goes on to the high score page as news, to be shown there once.
    StartWith(MakeBoard(Layout(), 4, 4, 1234), 302.9f);
    world.SetScoreNews(0);
    Step(0.2f);
    EXPECT_EQ(1234, world.GetLastScore());
    EXPECT_EQ(1, world.GetScoreNews());
    scene->Unload();
}

TEST_F(GameplayTest, EmptyMessageDrawsNothing)
{
    LoadArt();
    StartWith(MakeBoard(Layout(), 4, 4), 0.0f);
    world.SetMessage(String(), 0.0f);
    Draw();
    EXPECT_EQ(kBgPixel, Pixel(25, 24));
}

// Without the sprite the level stays playable: stones as squares of distinct colours, bursts as white
// squares, the question as a plain panel; one log line per visit says what is missing.
TEST_F(GameplayTest, MissingArtIsLoggedOnceAndDrawnPlainly)
{
    struct Case {
        const char* name;
        std::vector<std::string> skip;
        const char* logged;
        bool spriteMissing;
    } cases[] = {
        {"no sprite", {}, "Gameplay: sprite KESTAN is missing", true},
        {"no burst nor question", {"BOOM", "QUIT"}, "Gameplay: sprite KESTAN lacks BOOM, QUIT;", false},
    };
    for (const Case& k : cases) {
        world.GetSprites()->Clear();
        if (!k.spriteMissing) {
            LoadArt(k.skip);
        }
        std::string before = LogText();
        StartWith(MakeBoard(Layout().Paint(0, 0, 1, 0, 5), 0, 0), 0.0f);
        for (int i = 0; i < 3; i++) {
            Draw();
        }
        std::string logged = LogText().substr(before.size());
        EXPECT_EQ(1, Count(logged, "Gameplay:")) << k.name;
        EXPECT_EQ(1, Count(logged, k.logged)) << k.name << ": " << logged;
        if (k.spriteMissing) {
            uint16_t a = Pixel(12 + 24 * 4 + 12, 52 + 12);
            uint16_t b = Pixel(12 + 24 * 5 + 12, 52 + 12);
            EXPECT_NE(a, b) << k.name;
            EXPECT_NE(kBlack, a) << k.name;
        }
        Tap(20, 60);  // picks the highlighted pair
        Step();
        Draw();
        EXPECT_EQ(kWhite, Pixel(12 + 12, 52 + 12)) << k.name;
        Release(kKeySlotA);
        Step();
        Draw();
        EXPECT_EQ(kWhite, Pixel(54, 170)) << k.name;  // the yes button's outline
        EXPECT_EQ(kWhite, Pixel(155, 170)) << k.name;  // the no button's
        Tap(60, 170);
        Step();
        EXPECT_EQ(String("STD_TITLE"), scene->GetRequestedScene()) << k.name;
        scene->Unload();
        scene->RequestScene(String());
    }
}
