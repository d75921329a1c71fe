// EncoderTest.cpp: both bitmap forms and the compressed stream load pixel for pixel through the
// game's loader; palettes keep the key exact; dithering never lands a drawn pixel on the key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/ProgramFolder.h"
#include "gfx/Surface.h"
#include "makedata/BmpWriter.h"
#include "makedata/Dither.h"
#include "makedata/Palette.h"

namespace {

using makedata::IndexedPixels;
using makedata::Pixels565;

// These tests run the bitmap encoders, the palette builder and the dithering of makedata, and
// check the encoders against the game's own loader. A pattern is drawn into 565 pixels, reduced to
// palette indices, encoded in each form, written to a scratch file and loaded into a Surface for a
// pixel-by-pixel comparison. The palette and dither tests work in memory and check which pixels
// end up as the key colour and whether levels keep their average.
struct Pattern {
    const char* what;
    int width, height;
    uint16_t (*pixel)(int x, int y);
};

// Each pattern stays within 256 colours so that indexing loses nothing. A command counts to 255 at
// most, so the 400 equal pixels of the third need several runs. The noise reduces to one byte
// times 257, for example 0x12 to 0x1212.
const Pattern kPatterns[] = {
    {"one pixel", 1, 1, [](int, int) -> uint16_t { return 0xF800; }},
    {"odd width: a padding slot per row", 3, 2, [](int x, int y) -> uint16_t { return static_cast<uint16_t>(x + 8 * y); }},
    {"runs longer than one command", 600, 3, [](int x, int) -> uint16_t { return x < 400 ? 0x001F : 0x07E0; }},
    {"repeats from further back than a copy reaches", 299, 4,
     [](int x, int y) -> uint16_t { return static_cast<uint16_t>((x * 7 + y) % 300 < 150 ? (x % 37) * 3 : 0xFFFF); }},
    {"noise: the stream grows past the indices", 64, 64,
     [](int x, int y) -> uint16_t { return static_cast<uint16_t>(((x * 2654435761u) ^ (y * 40503u)) >> 7 & 0xFF) * 257; }},
};

Pixels565 Make(const Pattern& p)
{
    Pixels565 img{p.width, p.height, {}};
    for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++) {
            img.pixels.push_back(p.pixel(x, y));
        }
    }
    return img;
}

class EncoderTest : public ::testing::Test {
protected:
    // Writes the bytes into the scratch Data folder and loads them with the game's bitmap loader.
    bool Load(const std::vector<uint8_t>& bytes, Surface& out)
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the loader opens it.
        std::ofstream(folder / "Data/t.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return out.LoadFromBmp(ProgramFolder() + "Data\\t.bmp");
    }
    static void ExpectSame(const Pixels565& want, const Surface& got, const std::string& what)
    {
        // The sizes are checked first because the loops use the wanted dimensions to read the
        // loaded surface. A failed assertion leaves only this helper, so the calling test carries
        // on.
        ASSERT_EQ(got.Width(), want.width) << what;
        ASSERT_EQ(got.Height(), want.height) << what;
        for (int y = 0; y < want.height; y++) {
            for (int x = 0; x < want.width; x++) {
                ASSERT_EQ(got.GetPixel(x, y), want.At(x, y)) << what << " at " << x << "," << y;
            }
        }
    }

    ScratchFolder folder;
};

TEST_F(EncoderTest, EveryFormLoadsBackPixelForPixel)
{
    for (const Pattern& p : kPatterns) {
        Pixels565 img = Make(p);
        IndexedPixels indexed = makedata::ToIndexed(img);
        ASSERT_LE(indexed.palette.size(), 256u) << p.what;
        // One surface takes all three loads, so each load also has to replace the pixels of the
        // one before.
        Surface s;
        ASSERT_TRUE(Load(makedata::EncodeStandardBmp(img), s)) << p.what;
        ExpectSame(img, s, std::string("standard, ") + p.what);
        ASSERT_TRUE(Load(makedata::EncodePackedBmp(indexed, makedata::PackedForm::Raw), s)) << p.what;
        ExpectSame(img, s, std::string("packed raw, ") + p.what);
        ASSERT_TRUE(Load(makedata::EncodePackedBmp(indexed, makedata::PackedForm::Compressed), s)) << p.what;
        ExpectSame(img, s, std::string("packed compressed, ") + p.what);
    }
}

TEST(PaletteTest, ManyColoursShareAPaletteButTheKeyStaysExact)
{
    Pixels565 img{40, 40, {}};
    for (int i = 0; i < 1600; i++) {
        // Every fifth pixel is the key. The others run up to 1599 * 37 + 1 = 59164, which fits in
        // 16 bits without wrapping, so 1280 different values compete for the palette.
        img.pixels.push_back(i % 5 == 0 ? makedata::kKey565 : static_cast<uint16_t>(i * 37 + 1));
    }
    IndexedPixels out = makedata::ToIndexed(img);
    ASSERT_EQ(out.palette.size(), 256u);
    for (size_t i = 0; i < img.pixels.size(); i++) {
        bool key = img.pixels[i] == makedata::kKey565;
        // Checks both directions: key pixels keep the exact key, and no other colour is merged
        // into it.
        EXPECT_EQ(out.palette[out.indices[i]] == makedata::kKey565, key) << i;
    }
}

TEST(DitherTest, CoverageDecidesTheKeyAndDrawnMagentaStaysDrawn)
{
    makedata::Canvas c(4, 1);
    c.Set(0, 0, makedata::Hex(0xFF00FF, 1.0f));  // exactly the key colour, but drawn
    // Coverage of 0.49 counts as not drawn and 0.5 as drawn, so these two pixels pin the threshold
    // from both sides.
    c.Set(1, 0, makedata::Hex(0x336699, 0.49f));
    c.Set(2, 0, makedata::Hex(0x336699, 0.5f));
    Pixels565 out = makedata::DitherKeyed(c);
    EXPECT_NE(out.At(0, 0), makedata::kKey565);
    EXPECT_EQ(out.At(1, 0), makedata::kKey565);
    EXPECT_NE(out.At(2, 0), makedata::kKey565);
    EXPECT_EQ(out.At(3, 0), makedata::kKey565) << "nothing drawn";
}

TEST(DitherTest, LevelsBetweenStepsKeepTheirAverageInsteadOfBanding)
{
    // Ordered dithering spreads a level between two 5-bit steps over each 8 x 8 cell, so a band's
    // mean follows the float value instead of snapping to the nearest step.
    const float levels[4] = {0.1f, 0.104f, 0.108f, 0.5f};
    makedata::Canvas c(16, 32);
    c.Fill([&](int, int y) { return makedata::Rgba{levels[y / 8], 0.0f, 0.0f, 1.0f}; });
    Pixels565 out = makedata::DitherOpaque(c);
    for (int band = 0; band < 4; band++) {
        double sum = 0;
        for (int y = 8 * band; y < 8 * band + 8; y++) {
            for (int x = 0; x < 16; x++) {
                // Red is the top five bits of a 565 pixel, so the shift yields a step from 0 to
                // 31.
                sum += out.At(x, y) >> 11;
            }
        }
        // A band has 16 x 8 = 128 pixels, and 31 is the highest step. Rounding 3.1 to 3 would miss
        // by about 0.0032, more than the tolerance allows.
        EXPECT_NEAR(sum / 128.0 / 31.0, levels[band], 0.001) << "band " << band;
    }
}

}  // namespace
