// BitmapFontTest.cpp: glyph metrics, keyed glyph drawing from the strip, wrap, justify and centre.
#include <gtest/gtest.h>

#include "GfxFixtures.h"
#include "gfx/BitmapFont.h"
#include "gfx/GraphicsContext.h"

namespace {

// Strip pixel (x, y): its column number plus one, except every fifth row, which is the black key.
uint16_t StripPixel(int32_t x, int32_t y) { return y % 5 == 0 ? 0 : static_cast<uint16_t>(x + 1); }

// The font is not loaded here, so the measurements come from built-in metrics and not from the
// strip image.
TEST(BitmapFont, MeasuresByAdvances)
{
    BitmapFont font;
    struct Case {
        const char* text;
        int32_t width, height;
    };
    // Width is that of the widest line and height is 20 per line, where each line feed starts
    // another line, even an empty one. "AB\nC" gives max(11 + 9, 9) = 20 wide and 2 * 20 = 40
    // high; "C\n\n" has three lines and is 60 high. A carriage return and codes without a glyph
    // add no width, and empty text still counts as one line.
    const Case cases[] = {
        {"Hi", 16, 20},  {"ii", 8, 20},   {"AB\nC", 20, 40}, {"", 0, 20},   {" ", 4, 20},
        {"a\r\nb", 9, 40}, {"\x01\x7F\xC8", 0, 20}, {"~", 9, 20},    {"C\n\n", 9, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.GetTextWidth(c.text), c.width) << c.text;
        EXPECT_EQ(font.GetTextHeight(c.text), c.height) << c.text;
    }
    // The right column belongs to the glyph: 'i' ends at 636 and 'j' begins at 637, so neighbours
    // share no column.
    EXPECT_EQ(font.GetGlyph('i').right, 636);
    EXPECT_EQ(font.GetGlyph('j').left, 637);
    EXPECT_EQ(font.GetGlyph('A').bottom, 20);
}

TEST(BitmapFont, DrawsKeyedGlyphsFromTheStrip)
{
    ScratchFolder folder;
    folder.Write("Data/FONT.BMP", StandardBmpOf(798, 20, StripPixel));
    BitmapFont font;
    ASSERT_TRUE(font.Load(ProgramFolder() + "DATA\\FONT.BMP", Color(0x000000)));
    Surface target;
    target.Create(60, 100);
    target.CreateGC();
    // White differs from the black key and from the strip values used here, so a skipped key pixel
    // shows up as untouched background.
    target.GetGC()->Clear(Color(0xFFFFFF));
    // The result counts characters, the line feed included, so "A\nB" gives 3.
    EXPECT_EQ(font.DrawText(target.GetGC(), 10, 50, "A\nB"), 3);
    // The whole target is compared, so a stray pixel outside the glyph boxes fails too. 'A' takes
    // strip columns 251 to 261, and 'B' columns 262 to 270, back at x = 10 and 20 rows lower.
    // Pixel (10, 51) becomes 252, while (10, 50) falls on a key row and stays white.
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            uint16_t expected = 0xFFFF;
            if (y >= 50 && y < 70 && x >= 10 && x < 21) {
                expected = StripPixel(251 + x - 10, y - 50) ? StripPixel(251 + x - 10, y - 50) : 0xFFFF;
            } else if (y >= 70 && y < 90 && x >= 10 && x < 19) {
                expected = StripPixel(262 + x - 10, y - 70) ? StripPixel(262 + x - 10, y - 70) : 0xFFFF;
            }
            ASSERT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(BitmapFont, WithoutAStripDrawsNothing)
{
    ScratchFolder folder;
    BitmapFont font;
    // No strip was written to the folder, so loading fails; the font must stay usable, with
    // DrawText still counting its characters.
    EXPECT_FALSE(font.Load(ProgramFolder() + "DATA\\FONT.BMP", Color(0)));
    Surface target;
    target.Create(30, 30);
    target.CreateGC();
    target.GetGC()->Clear(Color(0));
    EXPECT_EQ(font.DrawText(target.GetGC(), 0, 0, "Hi"), 2);
    EXPECT_EQ(target.GetPixel(1, 1), 0);
}

TEST(BitmapFont, LayoutExamples)
{
    BitmapFont font;
    struct Case {
        const char* what;
        std::string (*layout)(const BitmapFont&, const char*, int32_t);
        const char* text;
        int32_t width;
        const char* expected;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    // Each copies the text into a std::string before the temporary result is destroyed, and makes
    // the comparison one of contents.
    auto wrap = [](const BitmapFont& f, const char* t, int32_t w) { return std::string(f.WrapText(t, w).CStr()); };
    auto justify = [](const BitmapFont& f, const char* t, int32_t w) { return std::string(f.JustifyText(t, w).CStr()); };
    auto center = [](const BitmapFont& f, const char* t, int32_t w) { return std::string(f.CenterText(t, w).CStr()); };
    // A space is 4 wide. Justifying "aaaa bbbb cc" to 100 adds two spaces, one per gap; at 104
    // there is room for a third, which goes to the first gap. Centring "AB" in 100 leaves 80, half
    // is 40, so 10 spaces; "C" leaves 91, half rounds down to 45, so 11. Wrapping inserts "\r\n"
    // but keeps an existing "\n" as it is.
    const Case cases[] = {
        {"wrap cuts at spaces and drops them", wrap, "aaa bbb ccc", 30, "aaa\r\nbbb\r\nccc"},
        {"wrap without spaces keeps the full line", wrap, "abcdefgh", 20, "abc\r\ndef\r\ngh"},
        {"wrap keeps line feeds", wrap, "ab\ncd", 100, "ab\ncd"},
        {"wrap does not cut at a leading space", wrap, " abcd", 20, " ab\r\ncd"},
        {"wrap of nothing", wrap, "", 30, ""},
        {"justify spreads the room over the gaps", justify, "aaaa bbbb cc\nlast one", 100, "aaaa  bbbb  cc\nlast one"},
        {"justify gives the first gaps the remainder", justify, "aaaa bbbb cc\n", 104, "aaaa   bbbb  cc\n"},
        {"justify leaves short lines", justify, "ab cd\nx", 100, "ab cd\nx"},
        {"justify leaves the last line", justify, "aaaa bbbb ccc dd", 100, "aaaa bbbb ccc dd"},
        {"justify leaves lines without gaps", justify, "aaaaaaaa\n", 100, "aaaaaaaa\n"},
        {"justify counts a run of spaces once", justify, "aaaa  bbbb cc\n", 100, "aaaa   bbbb cc\n"},
        {"center prefixes half the room in spaces", center, "AB", 100, "          AB"},
        {"center works line by line", center, "AB\nC", 100, "          AB\n           C"},
        {"center leaves wide lines", center, "AB", 10, "AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.layout(font, c.text, c.width), c.expected) << c.what;
    }
}

}  // namespace
