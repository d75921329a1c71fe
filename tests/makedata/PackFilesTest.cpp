// PackFilesTest.cpp: the files beside the collection: font strips against the glyph table, the
// three wave files in the layout the sound loader reads, the bitmap forms, and repeatable output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PackFixture.h"
#include "gfx/Surface.h"

namespace {

using packtest::Le16;
using packtest::Le32;

// Left column of each glyph of codes 32..126; each ends where the next begins, except 'i', which
// ends at 636 (column 636 belongs to no glyph), and '~', which ends at 798.
const int kLeft[95] = {0,   4,   8,   14,  27,  37,  49,  59,  65,  71,  77,  85,  92,  96,  102, 105, 113, 122, 129,
                       138, 147, 156, 165, 174, 183, 192, 201, 205, 209, 215, 223, 229, 237, 251, 262, 271, 280, 291,
                       300, 309, 319, 331, 339, 349, 358, 366, 379, 391, 403, 411, 424, 433, 443, 453, 464, 474, 489,
                       500, 510, 521, 527, 535, 541, 550, 559, 567, 575, 584, 592, 601, 609, 617, 625, 633, 637, 643,
                       652, 656, 667, 675, 683, 691, 699, 706, 713, 720, 728, 735, 746, 755, 763, 771, 777, 783, 789};

// The right bound is exclusive and comes from the next glyph: code - 31 is the table index of code
// + 1. 'A' (65) reads kLeft[34] = 262 and so owns columns 251 to 261. For 126 that index would be
// 95, one past the table, so '~' needs its own constant.
int RightOf(int code) { return code == 126 ? 798 : (code == 'i' ? 636 : kLeft[code - 31]); }

class FontStripTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test reads pixels from a strip
    // that did not load. The pack is already on disk by now, because the folder member writes it
    // in its constructor.
    void SetUp() override
    {
        ASSERT_TRUE(white.LoadFromBmp(folder.GamePath("DATA\\FONT.BMP")));
        ASSERT_TRUE(black.LoadFromBmp(folder.GamePath("DATA\\FONTBLACK.BMP")));
    }
    // Looks at the white-on-black strip alone. That is enough for the glyph shapes, because the
    // first test requires the other strip to be its exact inverse.
    bool Ink(int x, int y) const { return white.GetPixel(x, y) != 0x0000; }
    bool ColumnHasInk(int x) const
    {
        for (int y = 0; y < 20; y++) {
            if (Ink(x, y)) {
                return true;
            }
        }
        return false;
    }
    // Scans upwards from row 19 and stops at the first inked pixel, so the result is the largest y
    // with ink; -1 means the glyph is blank.
    int LowestInkRow(int code) const
    {
        for (int y = 19; y >= 0; y--) {
            for (int x = kLeft[code - 32]; x < RightOf(code); x++) {
                if (Ink(x, y)) {
                    return y;
                }
            }
        }
        return -1;
    }

    packtest::PackFolder folder;
    Surface white, black;
};

TEST_F(FontStripTest, BothStripsAreTwentyHighAndHoldTwoColoursOnly)
{
    for (const Surface* s : {&white, &black}) {
        // The glyph table ends at column 798, exclusive, and the loops below read up to column
        // 797, so a narrower strip could not hold '~'.
        EXPECT_GE(s->Width(), 798);
        EXPECT_EQ(s->Height(), 20);
    }
    // White letters on the black key, black letters on the white key, the same letters: no grey
    // fringe that is neither key nor letter.
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 798; x++) {
            uint16_t w = white.GetPixel(x, y), b = black.GetPixel(x, y);
            ASSERT_TRUE((w == 0xFFFF && b == 0x0000) || (w == 0x0000 && b == 0xFFFF)) << x << "," << y;
        }
    }
}

TEST_F(FontStripTest, EveryGlyphHasInkInsideItsColumnsWithRoomBesideIt)
{
    EXPECT_FALSE(ColumnHasInk(636)) << "column 636 belongs to no glyph";
    for (int x = 0; x < 4; x++) {
        EXPECT_FALSE(ColumnHasInk(x)) << "the space is blank";
    }
    for (int code = 33; code <= 126; code++) {
        int inked = 0;
        for (int x = kLeft[code - 32]; x < RightOf(code); x++) {
            inked += ColumnHasInk(x) ? 1 : 0;
        }
        EXPECT_GT(inked, 0) << static_cast<char>(code);
        // At least one column of each glyph must stay blank to separate it from the next. '!' owns
        // columns 4 to 7, so at most three of them may hold ink.
        EXPECT_LT(inked, RightOf(code) - kLeft[code - 32]) << static_cast<char>(code) << " touches its neighbour";
    }
}

TEST_F(FontStripTest, LettersStandOnOneBaseline)
{
    int baseline = LowestInkRow('H');
    for (int code : {'A', 'x', '0', '9', 'a', 'm', '.', 'Z'}) {
        EXPECT_EQ(LowestInkRow(code), baseline) << static_cast<char>(code);
    }
    // Rows count downwards, so a descender has a larger row number than the baseline.
    EXPECT_GT(LowestInkRow('g'), baseline) << "descenders go below it";
    EXPECT_LE(LowestInkRow('g'), 19);
}

struct Wave {
    const char* name;
    // Inclusive bounds on the data chunk alone, without the headers. At 44100 bytes a second the
    // tune's bounds stand for 10 to 20 seconds.
    uint32_t minBytes, maxBytes;
};

TEST(PackWaveTest, WavesHaveFormatFactAndDataChunksAndTheirSizes)
{
    // Above 12288 bytes of data a sound streams; at or below it plays from memory.
    const Wave waves[] = {
        {"Menu.wav", 10 * 44100, 20 * 44100},
        {"Boom.wav", 1, 12288},
        {"Fall.wav", 1, 12288},
    };
    for (const Wave& w : waves) {
        const makedata::PackFile* f = packtest::FindFile(w.name);
        ASSERT_NE(f, nullptr) << w.name;
        const std::vector<uint8_t>& b = f->bytes;
        // The fixed offsets below add up to 56: 12 bytes of RIFF header, 24 of format chunk, 12 of
        // fact chunk and 8 of data chunk header. This must be an ASSERT, since the reads after it
        // index the vector without a bounds check.
        ASSERT_GE(b.size(), 56u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
        EXPECT_EQ(Le32(b, 16), 16u) << "a plain format chunk";
        EXPECT_EQ(Le16(b, 20), 1u);
        EXPECT_EQ(Le16(b, 22), 1u);
        EXPECT_EQ(Le32(b, 24), 22050u);
        EXPECT_EQ(Le32(b, 28), 44100u);
        EXPECT_EQ(Le16(b, 32), 2u);
        EXPECT_EQ(Le16(b, 34), 16u);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "fact") << "the 12-byte chunk the loader skips";
        EXPECT_EQ(Le32(b, 40), 4u);
        EXPECT_EQ(std::string(b.begin() + 48, b.begin() + 52), "data");
        uint32_t data = Le32(b, 52);
        // The samples must run exactly to the end of the file, with no padding or further chunk
        // after them.
        EXPECT_EQ(b.size(), 56u + data);
        EXPECT_GE(data, w.minBytes) << w.name;
        EXPECT_LE(data, w.maxBytes) << w.name;
        EXPECT_EQ(Le32(b, 44), data / 2) << "the fact chunk counts samples";
    }
}

// Sample i sits two bytes per step after the 56 header bytes. The cast restores the sign, so
// stored 0xFFFF reads as -1.
int16_t Sample(const std::vector<uint8_t>& b, size_t i) { return static_cast<int16_t>(Le16(b, 56 + 2 * i)); }

TEST(PackWaveTest, TheTuneLoopsWithoutAClickAndTheEffectsStartAndEndQuietly)
{
    const std::vector<uint8_t>& tune = packtest::FindFile("Menu.wav")->bytes;
    size_t n = (tune.size() - 56) / 2;
    // The largest jump between neighbouring samples is the yardstick for the jump from the last
    // sample back to the first, which is heard each time the tune repeats.
    int steepest = 0;
    for (size_t i = 1; i < n; i++) {
        steepest = std::max(steepest, std::abs(Sample(tune, i) - Sample(tune, i - 1)));
    }
    EXPECT_LE(std::abs(Sample(tune, 0) - Sample(tune, n - 1)), steepest) << "the seam is no steeper than the music";
    for (const char* name : {"Boom.wav", "Fall.wav"}) {
        const std::vector<uint8_t>& b = packtest::FindFile(name)->bytes;
        size_t m = (b.size() - 56) / 2;
        EXPECT_LT(std::abs(Sample(b, 0)), 1000) << name;
        EXPECT_LT(std::abs(Sample(b, m - 1)), 1000) << name;
    }
}

TEST(PackBitmapTest, TwoBuildsGiveTheSameBytes)
{
    std::vector<makedata::PackFile> again;
    std::string error;
    ASSERT_TRUE(makedata::BuildDataPack(again, error)) << error;
    const std::vector<makedata::PackFile>& first = packtest::Pack();
    ASSERT_EQ(again.size(), first.size());
    // Files are compared by position, so a build that gives the same files in another order fails
    // too.
    for (size_t i = 0; i < first.size(); i++) {
        EXPECT_EQ(again[i].name, first[i].name);
        EXPECT_TRUE(again[i].bytes == first[i].bytes) << first[i].name;
    }
}

}  // namespace
