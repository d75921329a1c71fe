// PackReadBackTest.cpp: the generated collection read through the game's loader: every name the
// scenes look up, the bitmaps behind it, and the screen areas the scenes draw into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PackFixture.h"
#include "engine/SurfaceCache.h"
#include "gfx/Gf2D.h"
#include "gfx/Surface.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/BitmapHandle.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteCollection.h"
#include "sprite/SpriteObj.h"
#include "sprite/SpritePicture.h"

namespace {

// Appended to a menu's prefix to form an animation name, as in "OPTION" + "_SELECT_WAIT". With
// seven menus that makes 42 names.
const char* const kItemSuffixes[6] = {"_NOSELECT_IN", "_SELECT_IN", "_NOSELECT_WAIT",
                                      "_SELECT_WAIT", "_NOSELECT_OUT", "_SELECT_OUT"};

// One menu or text page as the scenes address it. The item count is also the layer count of each
// of its six item animations, where layer i is item i. Two menus may share a backdrop and cursor,
// as the two level choices do.
struct Menu {
    const char* prefix;
    const char* backdrop;  // the widget's backdrop: "_BG" of menus, "_FG" of text pages
    const char* cursor;
    int items;
};

const Menu kMenus[] = {
    {"MAINMENU", "MAINMENU_BG", "MAINMENU_SELECTION", 6},
    {"OPTION", "OPTION_BG", "OPTION_SELECTION", 3},
    {"CHOOSELVNEW", "CHOOSELV_BG", "CHOOSELV_SELECTION", 4},
    {"CHOOSELVCON", "CHOOSELV_BG", "CHOOSELV_SELECTION", 5},
    {"HELP", "HELP_FG", "HELP_SELECTION", 3},
    {"ABOUT", "ABOUT_FG", "ABOUT_SELECTION", 3},
    {"HIGHSCORE", "HIGHSCORE_FG", "HIGHSCORE_SELECTION", 3},
};

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB; the first is normal vision.
const double kVisions[4][3][3] = {
    {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}},
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};
// Indexed like kVisions, so the two arrays must keep the same order.
const char* const kVisionNames[4] = {"normal", "protanopia", "deuteranopia", "tritanopia"};

// Edges are inclusive, so sharing a single pixel row or column already counts. A box ending at row
// 51 and one starting at row 52 do not overlap.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Undoes the sRGB transfer curve for a channel in 0 to 1; the vision matrices and the luminance
// weights hold for linear light only.
double Linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// The matrices can push a channel out of range: pure green through the protanopia matrix gives a
// red of 1.052583, which is cut to 1.
double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// Relative luminance of a 5-6-5 pixel as seen with the vision's matrix.
double Luminance(uint16_t pixel, const double (&m)[3][3])
{
    // Each field is divided by its own maximum, 63 for the six-bit green and 31 for the others, so
    // full intensity is 1.0 in every channel. 0xF800 becomes (1, 0, 0), and its luminance in
    // normal vision is 0.2126.
    double rgb[3] = {Linear(((pixel >> 11) & 31) / 31.0), Linear(((pixel >> 5) & 63) / 63.0), Linear((pixel & 31) / 31.0)};
    double seen[3];
    for (int i = 0; i < 3; i++) {
        seen[i] = Clamp01(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2]);
    }
    return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

// The mean luminance of a picture's opaque pixels as seen with the vision's matrix; -1 without pixels.
double MeanLuminance(const SpritePicture* pic, const double (&m)[3][3])
{
    const Surface* s = pic->GetSurface();
    Rect area = pic->GetRegion() ? *pic->GetRegion() : Rect(0, 0, s->Width() - 1, s->Height() - 1);
    double sum = 0.0;
    int n = 0;
    for (int y = area.top; y <= area.bottom; y++) {
        for (int x = area.left; x <= area.right; x++) {
            uint16_t p = s->GetPixel(x, y);
            if (pic->GetKeyed() && p == ToRgb565(pic->GetKey())) {
                continue;
            }
            n++;
            sum += Luminance(p, m);
        }
    }
    return n > 0 ? sum / n : -1.0;
}

// Loads the generated collection through the game's own classes, afresh for each test. The helpers
// then ask at chosen times which screen pixels an animation covers, so the tests compare what is
// drawn and not how the layers are built.
class PackReadBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache is attached before the file is read, and the tests below find the collection's
        // bitmaps in it.
        ASSERT_TRUE(collection.SetOwner(&cache));
        ASSERT_TRUE(collection.LoadFromFile(folder.GamePath("Data\\std.gan")));
    }

    SpriteAnimation* Anim(const char* sprite, const std::string& name) const
    {
        return collection.GetAnimation(sprite, name.c_str());
    }

    // Whether any layer of the animation draws a pixel at (x, y) at time t (the menus' tap test).
    static bool Covers(const SpriteAnimation* a, int x, int y, float t)
    {
        // HitTest gives the index of the layer it hits, so 0 is a hit as well and only a negative
        // result means that nothing is drawn there.
        return a->HitTest(Vector2(static_cast<float>(x), static_cast<float>(y)), Vector2(0.0f, 0.0f), t, 0) >= 0;
    }

    // Counts the pixels of the inclusive box that the animation covers (want = true) or leaves clear.
    static int CountPixels(const SpriteAnimation* a, const Rect& box, float t, bool want)
    {
        // Tests expect zero from it in both directions: no covered pixel proves an area clear, no
        // uncovered pixel proves it solid. Both loops include the far edge, so Rect(12, 52, 227,
        // 292) visits 216 * 241 pixels.
        int n = 0;
        for (int y = box.top; y <= box.bottom; y++) {
            for (int x = box.left; x <= box.right; x++) {
                n += Covers(a, x, y, t) == want ? 1 : 0;
            }
        }
        return n;
    }

    // Members are destroyed in reverse order, so the collection goes before the cache it was
    // given, and both before the folder. Keep the order when adding members.
    packtest::PackFolder folder;
    SurfaceCache cache;
    SpriteCollection collection;
};

TEST_F(PackReadBackTest, EveryNameTheScenesLookUpIsThere)
{
    for (const char* name : {"VELMARIS", "BOOM", "BG", "BORDER", "QUIT", "BARTALK"}) {
        EXPECT_NE(Anim("KESTAN", name), nullptr) << name;
    }
    EXPECT_GE(Anim("KESTAN", "VELMARIS")->GetObjectCount(), 6) << "one layer per stone colour, up to six";
    for (const char* name : {"TITLE", "EDITNAME_BACKGROUND", "EDITNAME_FOREGROUND", "HELP_BG", "ABOUT_BG",
                             "HIGHSCORE_BG"}) {
        EXPECT_NE(Anim("STD_SCENE", name), nullptr) << name;
    }
    for (const Menu& m : kMenus) {
        EXPECT_NE(Anim("STD_SCENE", m.backdrop), nullptr) << m.backdrop;
        EXPECT_NE(Anim("STD_SCENE", m.cursor), nullptr) << m.cursor;
        for (const char* suffix : kItemSuffixes) {
            SpriteAnimation* a = Anim("STD_SCENE", std::string(m.prefix) + suffix);
            // ASSERT and not EXPECT, because the next line dereferences the animation.
            ASSERT_NE(a, nullptr) << m.prefix << suffix;
            EXPECT_EQ(a->GetObjectCount(), m.items) << m.prefix << suffix;
        }
    }
}

TEST_F(PackReadBackTest, TwentyBitmapsAllLoadAndTheLogoMakesTwentyOne)
{
    // Loading the collection alone has filled the cache; the logo is not part of it and is
    // acquired separately further down.
    EXPECT_EQ(cache.GetCount(), 20);
    for (int32_t i = 0; i < cache.GetCount(); i++) {
        const Surface* s = cache.GetRecordAt(i)->surface;
        EXPECT_FALSE(s->IsEmpty()) << cache.GetNameAt(i).CStr();
    }
    // Every picture of every layer found its bitmap.
    for (int32_t s = 0; s < collection.GetSpriteCount(); s++) {
        const Sprite* sprite = collection.GetSprite(s);
        for (int32_t a = 0; a < sprite->GetAnimationCount(); a++) {
            const SpriteAnimation* anim = sprite->GetAnimationAt(a);
            for (int32_t l = 0; l < anim->GetObjectCount(); l++) {
                const SpriteObj* layer = anim->GetObject(l);
                for (int32_t p = 0; p < layer->GetPictureCount(); p++) {
                    const SpritePicture* pic = layer->GetPicture(p);
                    // A layer may have empty picture slots, so null passes. A picture that exists
                    // must have found its surface.
                    EXPECT_TRUE(pic == nullptr || pic->GetSurface() != nullptr) << sprite->GetAnimationName(a).CStr();
                }
            }
        }
    }
    BitmapHandle logo;
    logo.Bind(&cache);
    // Acquiring the logo through the same cache adds one entry to it, which takes the count from
    // 20 to 21.
    ASSERT_TRUE(logo.Acquire(folder.GamePath("DATA\\COMPANYLOGO.BMP")));
    EXPECT_EQ(cache.GetCount(), 21) << "21 surfaces fill the loading bar";
    ASSERT_NE(logo.GetSurface(), nullptr);
    EXPECT_EQ(logo.GetSurface()->Width(), 240);
    EXPECT_EQ(logo.GetSurface()->Height(), 320);
}

TEST_F(PackReadBackTest, BitmapsComeInEveryFormTheLoaderKnows)
{
    std::set<std::string> forms;
    for (int32_t i = 0; i < cache.GetCount(); i++) {
        PlatFile* f = PlatOpenRead(cache.GetNameAt(i).CStr());
        ASSERT_NE(f, nullptr) << cache.GetNameAt(i).CStr();
        // 48 bytes are just enough: the last field looked at is the 16-bit word at offset 14 + 32
        // = 46.
        std::vector<uint8_t> head(48, 0);
        EXPECT_EQ(PlatRead(f, head.data(), 48), 48);
        PlatClose(f);
        // A standard bitmap header keeps the two reserved words at offsets 6 and 8 at zero, so a
        // nonzero value in either marks the packed form.
        bool packed = packtest::Le16(head, 6) != 0 || packtest::Le16(head, 8) != 0;
        forms.insert(!packed ? "standard" : (packtest::Le16(head, 14 + 32) != 0 ? "compressed" : "raw"));
    }
    // The set drops repeats, so this holds when each of the three forms occurs in at least one of
    // the cached files, however the bitmaps are shared out among them.
    EXPECT_EQ(forms, (std::set<std::string>{"compressed", "raw", "standard"}));
}

TEST_F(PackReadBackTest, ItemsAreSolidWhereATapShouldHitAndMoveInAndOutInAboutHalfASecond)
{
    for (const Menu& m : kMenus) {
        const SpriteAnimation* wait = Anim("STD_SCENE", std::string(m.prefix) + "_NOSELECT_WAIT");
        for (int32_t i = 0; i < m.items; i++) {
            Rect box;
            ASSERT_TRUE(wait->GetObject(i)->GetBounds(0.0f, &box)) << m.prefix << i;
            // Bounds are inclusive pixels on a 240 by 320 screen, so the last valid column is 239
            // and the last valid row 319.
            EXPECT_GE(box.left, 0);
            EXPECT_LE(box.right, 239);
            EXPECT_LE(box.bottom, 319);
            Vector2 centre((box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f);
            // The hit must be the item's own index. A neighbour whose layer overlaps the centre
            // and is found first would fail here, as would a hole in the lettering.
            EXPECT_EQ(wait->HitTest(centre, Vector2(0.0f, 0.0f), 0.0f, 0), i) << m.prefix << " item " << i;
        }
        for (const char* suffix : {"_NOSELECT_IN", "_SELECT_IN", "_NOSELECT_OUT", "_SELECT_OUT"}) {
            float d = Anim("STD_SCENE", std::string(m.prefix) + suffix)->GetDuration();
            EXPECT_GE(d, 0.3f) << m.prefix << suffix;
            EXPECT_LE(d, 0.8f) << m.prefix << suffix;
        }
    }
}

TEST_F(PackReadBackTest, TheSelectedItemIsAliveAndTheCursorSitsLeftOfIt)
{
    for (const Menu& m : kMenus) {
        const SpriteAnimation* wait = Anim("STD_SCENE", std::string(m.prefix) + "_SELECT_WAIT");
        for (int32_t i = 0; i < m.items; i++) {
            const SpriteObj* layer = wait->GetObject(i);
            EXPECT_TRUE(layer->GetLoopPictures()) << m.prefix << i;
            // The picture halfway through the loop must be another one than at the start. A layer
            // that loops over a single picture would look frozen although its loop flag is set.
            EXPECT_NE(layer->GetPictureAt(0.0f), layer->GetPictureAt(layer->GetDuration() * 0.5f)) << m.prefix << i;
        }
        Rect cursor;
        ASSERT_TRUE(Anim("STD_SCENE", m.cursor)->GetBounds(0.0f, &cursor)) << m.cursor;
        // The bounds are relative to the point the cursor is drawn at, so a negative right edge
        // puts the whole cursor to the left of that point.
        EXPECT_LT(cursor.right, 0) << "drawn left of the point it is driven to";
    }
}

TEST_F(PackReadBackTest, TitleLastsAboutThreeSecondsAndTheBurstItsHalfSecond)
{
    float title = Anim("STD_SCENE", "TITLE")->GetDuration();
    EXPECT_GE(title, 2.5f);
    EXPECT_LE(title, 3.5f);
    EXPECT_LE(Anim("KESTAN", "BOOM")->GetDuration(), 0.45f) << "the picked stones go after 0.4 s";
}

// A screen area, inclusive at its edges, to be checked in one animation at t seconds. The two
// tests below use it with opposite meanings: the first wants the box free of drawn pixels, the
// second wants it filled.
struct Window {
    const char* sprite;
    const char* anim;
    Rect box;
    float t;
};

TEST_F(PackReadBackTest, ForegroundsLeaveTheAreasTheGameDrawsIntoClear)
{
    // The board is 9 cells of 24 pixels wide, columns 12 to 227, and 10 cells high, rows 52 to
    // 291; the box adds row 292 for the outline. Some animations appear at two times, since a
    // layer that moves could enter the area later.
    const Window clear[] = {
        {"KESTAN", "BORDER", Rect(12, 52, 227, 292), 0.0f},
        {"KESTAN", "BORDER", Rect(12, 52, 227, 292), 299.0f},
        {"STD_SCENE", "HELP_FG", Rect(15, 62, 210, 256), 0.0f},
        {"STD_SCENE", "ABOUT_FG", Rect(15, 62, 200, 256), 0.0f},
        {"STD_SCENE", "HIGHSCORE_FG", Rect(15, 62, 200, 256), 0.0f},
        {"STD_SCENE", "EDITNAME_FOREGROUND", Rect(9, 85, 230, 256), 0.0f},
        {"STD_SCENE", "EDITNAME_FOREGROUND", Rect(15, 61, 210, 80), 0.0f},
        {"STD_SCENE", "EDITNAME_FOREGROUND", Rect(9, 85, 230, 256), 0.15f},
    };
    for (const Window& w : clear) {
        EXPECT_EQ(CountPixels(Anim(w.sprite, w.anim), w.box, w.t, true), 0) << w.anim << " at " << w.t;
    }
}

TEST_F(PackReadBackTest, ButtonsAndFramesAreSolidWhereTheGameExpectsThem)
{
    const Window solid[] = {
        {"KESTAN", "BORDER", Rect(190, 300, 239, 319), 0.0f},  // the quit button, to the screen's edge
        {"KESTAN", "BORDER", Rect(100, 296, 189, 315), 0.0f},  // the score panel
        {"KESTAN", "QUIT", Rect(54, 163, 91, 185), 0.0f},      // yes
        {"KESTAN", "QUIT", Rect(125, 163, 155, 184), 0.0f},    // no
        {"KESTAN", "BARTALK", Rect(20, 10, 220, 40), 0.0f},
    };
    for (const Window& w : solid) {
        EXPECT_EQ(CountPixels(Anim(w.sprite, w.anim), w.box, w.t, false), 0) << w.anim;
    }
    // Stones falling in from above the board must stay hidden: the frame covers all the rest but
    // the board and the row below it, where the outline of a group on the last row runs.
    const SpriteAnimation* border = Anim("KESTAN", "BORDER");
    for (float t : {0.0f, 150.0f, 300.0f}) {
        // Counts the open pixels of the whole screen. The test above finds the board area clear at
        // time 0, so a matching total there leaves no hole anywhere else in the frame.
        int open = CountPixels(border, Rect(0, 0, 239, 319), t, false);
        EXPECT_EQ(open, 216 * 241) << "only the board shows through at " << t;
    }
}

// The quit button is drawn whole, its light rim showing on its right and bottom sides inside the
// screen, not running off the edges as if cut off.
TEST_F(PackReadBackTest, TheQuitButtonsRimShowsOnEverySide)
{
    const SpriteAnimation* border = Anim("KESTAN", "BORDER");
    const SpritePicture* frame = nullptr;
    for (int32_t i = 0; border && i < border->GetObjectCount(); i++) {
        if (border->GetObject(i)->GetName() == "FRAME") {
            frame = border->GetObject(i)->GetPictureAt(0.0f);
        }
    }
    ASSERT_TRUE(frame != nullptr && frame->GetSurface() != nullptr);
    Rect area = frame->GetRegion() ? *frame->GetRegion() : Rect(0, 0, 239, 319);
    ASSERT_EQ(area.right - area.left, 239);
    auto rimIn = [&](const Rect& box) {
        int n = 0;
        for (int y = box.top; y <= box.bottom; y++) {
            for (int x = box.left; x <= box.right; x++) {
                uint16_t p = frame->GetSurface()->GetPixel(area.left + x, area.top + y);
                int r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63;
                n += r > 110 && g > 60 && r > g ? 1 : 0;  // the rim's light coral, not the dark red body
            }
        }
        return n;
    };
    EXPECT_GT(rimIn(Rect(234, 304, 238, 312)), 0) << "right side";
    EXPECT_GT(rimIn(Rect(194, 315, 199, 318)), 0) << "bottom side";
    EXPECT_GT(rimIn(Rect(194, 300, 228, 302)), 0) << "top side";
}

// The message line fills the strip above the board (rows 0 to 51) with its talk bar and up to two
// lines of text; the time gauge stays outside it and beside the board all level long.
TEST_F(PackReadBackTest, TheTimeGaugeStaysClearOfTheMessageStripAndTheBoard)
{
    const SpriteAnimation* border = Anim("KESTAN", "BORDER");
    // The strip ends at row 51 and the board starts at row 52, so the two boxes meet without
    // sharing a pixel.
    const Rect strip(0, 0, 239, 51);
    const Rect board(12, 52, 227, 292);
    int found = 0;
    for (int32_t i = 0; i < border->GetObjectCount(); i++) {
        const SpriteObj* layer = border->GetObject(i);
        if (layer->GetName() != String("TIME") && layer->GetName() != String("GROOVE")) {
            continue;
        }
        found++;
        // Samples lie closer together towards the end, from 290 to 303 seconds, so a gauge that
        // changes its shape or place late is caught too.
        for (float t : {0.0f, 150.0f, 290.0f, 295.0f, 299.9f, 303.0f}) {
            Rect box;
            ASSERT_TRUE(layer->GetBounds(t, &box)) << layer->GetName().CStr() << " at " << t;
            EXPECT_FALSE(Overlap(box, strip)) << layer->GetName().CStr() << " at " << t;
            EXPECT_FALSE(Overlap(box, board)) << layer->GetName().CStr() << " at " << t;
        }
    }
    // Without this count a renamed layer would be skipped by the loop above, and the test would
    // pass having checked nothing.
    EXPECT_EQ(found, 2) << "the gauge's bar and groove";
    Rect bar;
    ASSERT_TRUE(Anim("KESTAN", "BARTALK")->GetBounds(1.0f, &bar));
    EXPECT_LE(bar.bottom, strip.bottom) << "the talk bar fits the strip without being lifted";
    EXPECT_GE(bar.Height(), 2 * 20 + 1) << "two lines of text and their shadow fit on the bar";
}

// Text pages blit their text unclipped: the foreground hides it outside one rectangular window, cut
// for the page's own box (centred on it) with room around the text.
TEST_F(PackReadBackTest, EachTextPageIsFramedForItsOwnBox)
{
    const struct {
        const char* fg;
        Rect box;
    } pages[] = {
        {"HELP_FG", Rect(15, 62, 210, 256)},
        {"ABOUT_FG", Rect(15, 62, 200, 256)},
        {"HIGHSCORE_FG", Rect(15, 62, 200, 256)},
    };
    for (const auto& page : pages) {
        const SpriteAnimation* fg = Anim("STD_SCENE", page.fg);
        // The extremes start inverted. If the foreground covers the whole screen they stay that
        // way, with left 240 and right -1, and the ASSERT after the loops reports it.
        int left = 240, top = 320, right = -1, bottom = -1;
        for (int y = 0; y < 320; y++) {
            for (int x = 0; x < 240; x++) {
                if (!Covers(fg, x, y, 0.0f)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_LE(left, right) << page.fg;
        Rect window(left, top, right, bottom);
        // The box spans all uncovered pixels, so it is fully uncovered only if they form a single
        // rectangle. A second hole or a notched edge would put covered pixels inside the box and
        // make the count fall short.
        EXPECT_EQ(CountPixels(fg, window, 0.0f, false), window.Width() * window.Height()) << page.fg << ": one window";
        // Centres compared doubled, so that half pixels stay exact.
        EXPECT_LE(std::abs((window.left + window.right) - (page.box.left + page.box.right)), 2) << page.fg;
        EXPECT_LE(std::abs((window.top + window.bottom) - (page.box.top + page.box.bottom)), 2) << page.fg;
        // Each side needs its own margin of at least 4 pixels; the centring check alone would also
        // pass for a window smaller than the text box.
        EXPECT_GE(page.box.left - window.left, 4) << page.fg;
        EXPECT_GE(window.right - page.box.right, 4) << page.fg;
        EXPECT_GE(page.box.top - window.top, 4) << page.fg;
        EXPECT_GE(window.bottom - page.box.bottom, 4) << page.fg;
    }
}

TEST_F(PackReadBackTest, StonesAreSolidInsideWhateverTheirColour)
{
    // A key colour left inside a stone after dithering would show the board through it.
    const SpriteAnimation* stones = Anim("KESTAN", "VELMARIS");
    for (int32_t c = 0; c < stones->GetObjectCount(); c++) {
        const SpriteObj* stone = stones->GetObject(c);
        // Steps through the stone's whole animation, because each picture is dithered on its own
        // and a hole may show in just one of them.
        for (float t = 0.0f; t < stone->GetDuration(); t += 0.05f) {
            // Rows and columns 9 to 14 are the middle 6 by 6 pixels of a 24-pixel cell, centred on
            // 11.5.
            for (int y = 9; y <= 14; y++) {
                for (int x = 9; x <= 14; x++) {
                    ASSERT_TRUE(stone->HitTest(Vector2(x, y), Vector2(0.0f, 0.0f), t, 2))
                        << "colour " << c << " at " << x << "," << y << ", " << t << " s";
                }
            }
        }
    }
}

// Without colour the stones still differ in lightness: the mean luminance of each stone's opaque
// pixels keeps every pair apart, for normal sight and the three strongest colour-vision deficiencies.
TEST_F(PackReadBackTest, StonesDifferInLightnessInEveryVision)
{
    const SpriteAnimation* stones = Anim("KESTAN", "VELMARIS");
    ASSERT_EQ(stones->GetObjectCount(), 6);
    double mean[4][6] = {};
    for (int32_t c = 0; c < 6; c++) {
        const SpritePicture* pic = stones->GetObject(c)->GetPictureAt(0.0f);
        ASSERT_TRUE(pic != nullptr && pic->GetSurface() != nullptr) << c;
        for (int v = 0; v < 4; v++) {
            mean[v][c] = MeanLuminance(pic, kVisions[v]);
            ASSERT_GE(mean[v][c], 0.0) << c;
        }
    }
    for (int v = 0; v < 4; v++) {
        for (int a = 0; a < 6; a++) {
            for (int b = a + 1; b < 6; b++) {
                EXPECT_GE(std::fabs(mean[v][a] - mean[v][b]), 0.06)
                    << kVisionNames[v] << ": stones " << a << " (" << mean[v][a] << ") and " << b << " (" << mean[v][b] << ")";
            }
        }
    }
}

// Every stone stands out from the board behind it: the contrast ratio of their mean luminances,
// (lighter + 0.05) / (darker + 0.05), is at least 3 (what a graphic needs to be made out).
TEST_F(PackReadBackTest, EveryStoneHasThreeToOneContrastAgainstTheBoard)
{
    const SpriteAnimation* stones = Anim("KESTAN", "VELMARIS");
    const SpriteAnimation* bg = Anim("KESTAN", "BG");
    ASSERT_TRUE(stones && bg && bg->GetObjectCount() > 0);
    const SpritePicture* boardPic = bg->GetObject(0)->GetPictureAt(0.0f);
    ASSERT_TRUE(boardPic != nullptr && boardPic->GetSurface() != nullptr);
    double board = MeanLuminance(boardPic, kVisions[0]);
    ASSERT_GE(board, 0.0);
    for (int32_t c = 0; c < stones->GetObjectCount(); c++) {
        const SpritePicture* pic = stones->GetObject(c)->GetPictureAt(0.0f);
        ASSERT_TRUE(pic != nullptr && pic->GetSurface() != nullptr) << c;
        double stone = MeanLuminance(pic, kVisions[0]);
        double ratio = (std::max(stone, board) + 0.05) / (std::min(stone, board) + 0.05);
        EXPECT_GE(ratio, 3.0) << "stone " << c << " (" << stone << ") on the board (" << board << ")";
    }
}

// A highlighted group on the last row: its bottom edge is the row below the board (y = 292), drawn
// between the board and the frame as the gameplay draws it, and the frame must leave it showing.
TEST_F(PackReadBackTest, TheOutlineOfABottomRowGroupShowsUnderTheFrame)
{
    HeadlessDisplay screen;
    PlatSetDisplayBackend(&screen);
    Gf2D display;
    ASSERT_TRUE(display.Create(reinterpret_cast<PlatWindow*>(0x1000), 0));
    const Color white(0xFFFFFF);
    for (float t : {0.0f, 150.0f, 299.0f}) {
        // Clearing first keeps the lines of the previous pass from satisfying the checks of this
        // one.
        display.Clear();
        Anim("KESTAN", "BG")->Draw(&display, Vector2(0.0f, 0.0f), t);
        // Cells (0, 9) and (8, 9): the outline's left, bottom and right edges.
        for (int x0 : {12, 12 + 8 * 24}) {
            // Row 9 starts at 52 + 9 * 24 = 268 and its outline closes on 292. Column 8 starts at
            // 12 + 8 * 24 = 204, so the two cells test both lower corners of the board.
            display.DrawLine(x0, 268, x0, 292, white);
            display.DrawLine(x0, 292, x0 + 24, 292, white);
            display.DrawLine(x0 + 23, 268, x0 + 23, 292, white);
        }
        // The frame has to be drawn after the lines; drawn before them it could not hide any, and
        // the test would prove nothing.
        Anim("KESTAN", "BORDER")->Draw(&display, Vector2(0.0f, 0.0f), t);
        const Surface* back = display.GetBackBuffer();
        for (int x0 : {12, 12 + 8 * 24}) {
            for (int x = x0; x < x0 + 24; x++) {
                EXPECT_EQ(back->GetPixel(x, 292), 0xFFFF) << "bottom edge at " << x << ", " << t << " s";
            }
            // Stops before row 292, which the bottom edge check has already covered.
            for (int y = 268; y < 292; y++) {
                EXPECT_EQ(back->GetPixel(x0, y), 0xFFFF) << "left edge at " << y << ", " << t << " s";
                EXPECT_EQ(back->GetPixel(x0 + 23, y), 0xFFFF) << "right edge at " << y << ", " << t << " s";
            }
        }
    }
    // The display is torn down while its backend is still installed. The backend is then removed,
    // because it points to a local object that ends with this test.
    display.Destroy();
    PlatSetDisplayBackend(nullptr);
}

}  // namespace
