// SurfaceTest.cpp: surface sizes and addressing, both bitmap forms, packed decoding and refused files.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "GfxFixtures.h"
#include "gfx/BitmapLoader.h"
#include "gfx/GraphicsContext.h"
#include "gfx/Surface.h"

namespace {

// These tests drive Surface through its size limits, its bitmap loader and the packed stream
// decoder. File tests build a bitmap in memory, write it into a scratch Data folder and load it
// back, then compare pixels by coordinate or by raw memory slot. Refusals are checked twice: the
// surface must end up empty, and the day's log must match the expected text in full. Because that
// log gathers the lines of a whole test, expected text is built in the same order as the loads.
// Random streams are checked against a byte-by-byte model that is built alongside them.
class SurfaceFiles : public ::testing::Test {
protected:
    SurfaceFiles() : folder(true)
    {
        // With the clock held here, logged lines start with 23:59:59, which lets the tests compare
        // the whole log as one exact string.
        PlatDateTime when = {2003, 12, 31, 23, 59, 59};
        PlatSetFixedLocalTime(&when);
    }
    ~SurfaceFiles() override { PlatSetFixedLocalTime(nullptr); }

    bool Load(Surface& s, const std::string& name, const Bytes& bytes)
    {
        folder.Write("Data/" + name, bytes);
        return s.LoadFromBmp(DataPath(name));
    }
    std::string Log() const { return TodaysLog(folder); }

    ScratchFolder folder;
};

// Reads the 16-bit value at position i in memory order, so row padding counts and the bottom row
// comes first. With a pitch of 8 bytes, slot 4 starts the second stored row. The index is not
// checked here, so callers must stay below pitch / 2 x height. Copying the bytes avoids reading
// them through a pointer of another type.
uint16_t Slot(const Surface& s, int32_t i)
{
    uint16_t v;
    std::memcpy(&v, s.Pixels() + 2 * i, 2);
    return v;
}

// A 24- or 32-bit standard file of 0xRRGGBB colours given top row first; a negative height stores
// the rows top-down. Bit fields (compression 3) put the masks after the 40-byte header; 32-bit
// pixels carry 0x80 in their fourth byte, which must not matter.
Bytes DeepBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& colours,
              uint32_t compression = 0, std::vector<uint32_t> masks = {0x00FF0000, 0x0000FF00, 0x000000FF})
{
    // Pixels start after the 14-byte file header and the 40-byte information header, so at 54.
    // Three four-byte masks move them to 66.
    uint32_t offset = 54 + (compression == 3 ? 12 : 0);
    Bytes b = FileHeader(0, 0, offset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    // Fills the header fields that follow the compression value with zeros, up to the full 54
    // bytes. It has to come before the masks, which belong directly after the header.
    b.resize(54, 0);
    if (compression == 3) {
        for (uint32_t m : masks) {
            Put32(b, m);
        }
    }
    int32_t rows = height < 0 ? -height : height;
    for (int32_t i = 0; i < rows; ++i) {
        // Picks the source row for the i-th stored row. With height 2 the first stored row is y =
        // 1, the bottom one; with height -2 it is y = 0.
        int32_t y = height < 0 ? i : rows - 1 - i;
        size_t start = b.size();
        for (int32_t x = 0; x < width; ++x) {
            uint32_t c = colours[static_cast<size_t>(y * width + x)];
            // Bitmap files store a pixel as blue, green, red, so 0x123456 becomes the bytes 56 34
            // 12. Bit counts other than 32 also get three bytes per pixel, including the small
            // ones used for refused forms.
            b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            if (bits == 32) {
                b.push_back(0x80);
            }
        }
        // Pads the row to a multiple of four bytes, measured from its own start because the
        // headers before it have a length of 54 or 66. Three 24-bit pixels take 9 bytes and grow
        // to 12.
        b.resize(start + ((b.size() - start + 3) & ~size_t(3)), 0);
    }
    return b;
}

TEST(Surface, CreateGivesPitchOfTwiceTheWidthAndRefusesBadSizes)
{
    Surface s;
    ASSERT_TRUE(s.Create(3, 2));
    // A created surface has no row padding: 3 pixels of 2 bytes give 6. The same width loaded from
    // a file gets a pitch of 8, so code walking the pixels must use Pitch() and not compute it
    // from the width.
    EXPECT_EQ(s.Pitch(), 6);
    EXPECT_EQ(s.Width(), 3);
    EXPECT_EQ(s.Height(), 2);
    ASSERT_TRUE(s.CreateGC());
    EXPECT_EQ(s.GetGC()->GetTarget(), &s);
    // The first refused size meets a live 3 x 2 surface with a graphics context, so it shows that
    // a failed Create drops both. The later sizes show that an empty surface stays empty.
    for (auto size : {std::pair<int, int>{-1, 5}, {5, -1}, {Surface::kMaxSide + 1, 1}, {8000, 8000}}) {
        EXPECT_FALSE(s.Create(size.first, size.second));
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s.Width(), 0);
        EXPECT_EQ(s.GetGC(), nullptr);
    }
    s.Release();
    // A second Release on an empty surface must be harmless.
    s.Release();
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(SurfaceFiles, CreateFailureIsLogged)
{
    Surface s;
    EXPECT_FALSE(s.Create(-3, 2));
    EXPECT_EQ(Log(), "23:59:59\tError : Create Bitmap failed at Surface::Create\n");
}

TEST_F(SurfaceFiles, StandardRowsAreBottomUpWithPitchRoundedToFour)
{
    // The 0xEE bytes are padding with a value that no pixel uses, so a loader that steps 6 bytes
    // per row instead of 8 would read them as a pixel and fail the checks.
    Bytes rows = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0xEE, 0xEE,   // bottom row (row 1) and padding
                  0x44, 0x44, 0x55, 0x55, 0x66, 0x66, 0xEE, 0xEE};  // top row (row 0)
    Surface s;
    ASSERT_TRUE(Load(s, "small.bmp", StandardBmp(3, 2, rows)));
    EXPECT_EQ(s.Pitch(), 8);
    EXPECT_EQ(s.GetPixel(0, 1), 0x1111);
    EXPECT_EQ(s.GetPixel(2, 1), 0x3333);
    EXPECT_EQ(s.GetPixel(0, 0), 0x4444);
    EXPECT_EQ(s.GetPixel(2, 0), 0x6666);
    // Loading gives the surface pixels but no graphics context; that takes a separate CreateGC
    // call.
    EXPECT_EQ(s.GetGC(), nullptr);
}

TEST_F(SurfaceFiles, ReservedWordsChooseTheForm)
{
    Surface s;
    // Four bytes make a complete one-pixel row in both readings: two bytes and two of padding at
    // 16 bits, three bytes and one of padding at 24 bits.
    Bytes rows = {0x34, 0x12, 0, 0};
    ASSERT_TRUE(Load(s, "15.bmp", StandardBmp(1, 1, rows, BmpHeader::Plain, 15)));
    EXPECT_EQ(s.GetPixel(0, 0), 0x1234);  // a bit count the loader does not know: 16-bit as stored
    ASSERT_TRUE(Load(s, "24.bmp", StandardBmp(1, 1, rows, BmpHeader::Plain, 24)));
    // Green 0x12 loses two bits and becomes 4, which shifted left by 5 is 0x80. Blue 0x34 loses
    // three bits and becomes 6, and together they give 0x86.
    EXPECT_EQ(s.GetPixel(0, 0), 0x0086);  // blue 0x34, green 0x12, red 0 in 5-6-5

    PackedFields p;
    p.data = {1, 0, 0, 1};
    ASSERT_TRUE(Load(s, "packed.bmp", PackedBmp(p)));
    EXPECT_EQ(Slot(s, 0), 0xF800);
    EXPECT_EQ(Slot(s, 1), 0x0000);
    EXPECT_EQ(s.GetPixel(1, 0), 0xF800);  // slots 2 and 3 are the top row
}

TEST_F(SurfaceFiles, BitmapsWithColourMasksLoadFromTheirDataOffset)
{
    // Gives each of the 15 pixels its own non-zero value, for example 0x2085 at (4, 2). Reading
    // from a wrong offset or swapping rows therefore changes what the comparison sees.
    auto pattern = [](int32_t x, int32_t y) { return static_cast<uint16_t>(0x1000 * y + 0x21 * x + 1); };
    for (BmpHeader header : {BmpHeader::Masks, BmpHeader::Version5}) {
        Surface s;
        ASSERT_TRUE(Load(s, "masks.bmp", StandardBmpOf(5, 3, pattern, header)));
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                EXPECT_EQ(s.GetPixel(x, y), pattern(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(SurfaceFiles, DeepAndTopDownBitmapsConvertTo565)
{
    // Low bits are dropped, never rounded: 0x070307 is black and 0x080408 the first step of each.
    const std::vector<uint32_t> colours = {0xFFFFFF, 0x070307, 0x080408, 0xF80000, 0x123456, 0x0000FF};
    // For 0x123456, red 0x12 >> 3 is 2, green 0x34 >> 2 is 13 and blue 0x56 >> 3 is 10. Packed as
    // 5-6-5 that is 0x1000 + 0x01A0 + 0x000A = 0x11AA.
    const uint16_t expected[6] = {0xFFFF, 0x0000, 0x0821, 0xF800, 0x11AA, 0x001F};
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"24-bit", DeepBmp(3, 2, 24, colours)},
        {"24-bit top-down", DeepBmp(3, -2, 24, colours)},
        {"32-bit, alpha ignored", DeepBmp(3, 2, 32, colours)},
        {"32-bit bit fields top-down", DeepBmp(3, -2, 32, colours, 3)},
        {"16-bit top-down, as stored", StandardBmp(3, -2, {0xFF, 0xFF, 0x00, 0x00, 0x21, 0x08, 0xEE, 0xEE,
                                                           0x00, 0xF8, 0xAA, 0x11, 0x1F, 0x00, 0xEE, 0xEE})},
    };
    for (const auto& c : cases) {
        Surface s;
        ASSERT_TRUE(Load(s, "deep.bmp", c.file)) << c.what;
        ASSERT_EQ(s.Width(), 3) << c.what;
        ASSERT_EQ(s.Height(), 2) << c.what;
        // The pitch follows from the 16-bit result, not from the source rows: 3 pixels take 6
        // bytes, rounded up to 8, even where the file's own rows are 12 bytes long.
        EXPECT_EQ(s.Pitch(), 8) << c.what;
        for (int32_t i = 0; i < 6; ++i) {
            // The colours are listed top row first, so pixel 4 is (1, 1) whichever way the file
            // stores its rows.
            EXPECT_EQ(s.GetPixel(i % 3, i / 3), expected[i]) << c.what << ", pixel " << i;
        }
    }
    // Successful loads must not write to the log, whatever conversion they went through.
    EXPECT_EQ(Log(), "");
}

TEST_F(SurfaceFiles, PaletteAndCompressedFormsAreRefusedByName)
{
    const std::vector<uint32_t> colours(4, 0x808080);
    const struct {
        uint16_t bits;
        uint32_t compression;
        const char* form;
    } cases[] = {
        {1, 0, "1 bits per pixel, compression 0"},    {4, 2, "4 bits per pixel, compression 2"},
        {8, 0, "8 bits per pixel, compression 0"},    {8, 1, "8 bits per pixel, compression 1"},
        {24, 4, "24 bits per pixel, compression 4"},  {32, 5, "32 bits per pixel, compression 5"},
        {16, 5, "16 bits per pixel, compression 5"},  {24, 7, "24 bits per pixel, compression 7"},
    };
    std::string expected;
    for (const auto& c : cases) {
        Surface s;
        EXPECT_FALSE(Load(s, "form.bmp", DeepBmp(2, 2, c.bits, colours, c.compression))) << c.form;
        EXPECT_TRUE(s.IsEmpty()) << c.form;
        // Each refusal logs two lines, first the unsupported form with its numbers and then the
        // general load failure. Both carry the full path, and their order is part of the check.
        expected += std::string("23:59:59\tError : Bitmap form not supported (") + DataPath("form.bmp").CStr() + "): " +
                    c.form + "\n23:59:59\tError : Create Bitmap failed at Surface::LoadFromBmp(" +
                    DataPath("form.bmp").CStr() + ")\n";
    }
    // Bit fields of 32 bits load only with the usual byte masks; others would be noise.
    Surface s;
    // These masks are the usual ones moved up by one byte. The message must add them as
    // eight-digit hex values, because the bit count and compression alone look like a form that
    // does load.
    EXPECT_FALSE(Load(s, "form.bmp", DeepBmp(2, 2, 32, colours, 3, {0xFF000000, 0x00FF0000, 0x0000FF00})));
    expected += std::string("23:59:59\tError : Bitmap form not supported (") + DataPath("form.bmp").CStr() +
                "): 32 bits per pixel, compression 3, masks FF000000 00FF0000 0000FF00\n23:59:59\tError : Create "
                "Bitmap failed at Surface::LoadFromBmp(" + DataPath("form.bmp").CStr() + ")\n";
    EXPECT_EQ(Log(), expected);
}

TEST_F(SurfaceFiles, PackedPaletteEntriesFillTheirSlots)
{
    PackedFields p;
    p.width = 3;   // pitch 8: four slots per row, the last one padding
    p.height = 2;
    p.indexCount = 8;
    p.bufferSize = 16;
    p.palette = {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0xF800};
    // One index per slot, stored row by row with padding slots included. The first four fill the
    // bottom row, so the fourth, a 5, lands in its padding slot and must still be looked up there.
    p.data = {5, 5, 0, 5, 1, 5, 2, 3};
    Surface s;
    ASSERT_TRUE(Load(s, "red.bmp", PackedBmp(p)));
    EXPECT_EQ(s.Pitch(), 8);
    const uint16_t expected[8] = {0xF800, 0xF800, 0x0001, 0xF800, 0x0002, 0xF800, 0x0003, 0x0004};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Slot(s, i), expected[i]) << i;
    }
    EXPECT_EQ(s.GetPixel(0, 1), 0xF800);  // the bottom row comes first in memory
    EXPECT_EQ(s.GetPixel(0, 0), 0x0002);
}

TEST(PackedStream, DecodesLiteralsRunsAndOverlappingBackReferences)
{
    // The stream holds three commands. 02 07 writes 7 twice, 00 03 01 02 03 copies three literal
    // bytes, and 01 03 04 goes back three bytes and copies four. That copy is longer than its
    // distance, so its fourth byte is the 1 it has just written itself, which gives nine bytes in
    // all.
    const uint8_t stream[] = {0x02, 0x07, 0x00, 0x03, 0x01, 0x02, 0x03, 0x01, 0x03, 0x04};
    uint8_t out[9] = {};
    ASSERT_TRUE(DecodePackedStream(stream, 10, out, 9));
    const uint8_t expected[9] = {7, 7, 1, 2, 3, 1, 2, 3, 1};
    EXPECT_EQ(0, std::memcmp(out, expected, 9));
}

// A stream of `commands` random commands of every shape (short and long literals and runs,
// back-references of distance 1, shorter and longer than their count, up to 255 each), its values
// below `limit`; `expected` gets what the rules make of it, byte by byte.
Bytes RandomStream(std::mt19937& rng, int32_t commands, int32_t limit, Bytes* expected)
{
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // The opening literal of one byte, 0x2A, keeps the output from being empty when the first
    // back-reference arrives. The value is below both limits used by the callers.
    Bytes stream = {0x00, 0x01, 0x2A};
    *expected = {0x2A};
    for (int32_t i = 0; i < commands; ++i) {
        int32_t kind = pick(0, 2);
        // About one command in four may be up to 255 long and the rest stay at 20 or less. Size 0
        // is allowed, so empty literals and empty copies occur too.
        int32_t size = pick(0, 3) == 0 ? pick(0, 255) : pick(0, 20);
        if (kind == 0) {
            stream.insert(stream.end(), {0x00, static_cast<uint8_t>(size)});
            for (int32_t k = 0; k < size; ++k) {
                expected->push_back(static_cast<uint8_t>(pick(0, limit - 1)));
                stream.push_back(expected->back());
            }
        } else if (kind == 1 && size >= 2) {
            // Runs need a size of at least 2, because a first byte of 0 or 1 already means a
            // literal or a back-reference. A smaller size drawn for a run becomes a back-reference
            // instead.
            uint8_t value = static_cast<uint8_t>(pick(0, limit - 1));
            stream.insert(stream.end(), {static_cast<uint8_t>(size), value});
            expected->insert(expected->end(), static_cast<size_t>(size), value);
        } else {
            int32_t most = static_cast<int32_t>(expected->size() < 255 ? expected->size() : 255);
            uint8_t distance = static_cast<uint8_t>(pick(0, 4) == 0 ? pick(1, 3) : pick(1, most));
            stream.insert(stream.end(), {0x01, distance, static_cast<uint8_t>(size)});
            for (int32_t k = 0; k < size; ++k) {
                // The source position is taken from the current size on each pass, so a distance
                // shorter than the count repeats bytes that this same copy has added.
                expected->push_back((*expected)[expected->size() - distance]);
            }
        }
    }
    return stream;
}

TEST(PackedStream, AnyMixOfCommandsGivesTheBytesTheRulesGive)
{
    std::mt19937 rng(77);
    // The generator carries on from round to round, so each round decodes a different stream while
    // the fixed seed keeps the series repeatable with the same library.
    for (int32_t round = 0; round < 20; ++round) {
        Bytes expected;
        Bytes stream = RandomStream(rng, 400, 256, &expected);
        Bytes out(expected.size());  // exactly n: nothing may be written past it
        ASSERT_TRUE(DecodePackedStream(stream.data(), static_cast<int64_t>(stream.size()), out.data(),
                                       static_cast<int64_t>(out.size())));
        ASSERT_TRUE(out == expected) << "round " << round;
    }
}

TEST(PackedStream, RefusesStreamsThatBreakTheRules)
{
    struct Case {
        const char* what;
        Bytes stream;
        int64_t n;
    };
    // Most streams break one rule while the rest adds up. The two bad back-references would
    // otherwise give exactly 3 bytes for N = 3, and the lone 0x00 already matches N = 0, so it
    // must be refused for its missing length.
    const Case cases[] = {
        {"back-reference before the start", {0x02, 0x07, 0x01, 0x03, 0x01}, 3},
        {"back-reference of distance 0", {0x02, 0x07, 0x01, 0x00, 0x01}, 3},
        {"output longer than N (run)", {0x05, 0x07}, 4},
        {"output longer than N (literal)", {0x00, 0x03, 1, 2, 3}, 2},
        {"output longer than N (copy)", {0x02, 0x07, 0x01, 0x01, 0x05}, 4},
        {"output shorter than N", {0x02, 0x07}, 3},
        {"literal runs past the stream", {0x00, 0x05, 1, 2}, 4},
        {"literal length past the stream", {0x00}, 0},
        {"back-reference cut short", {0x02, 0x07, 0x01, 0x01}, 3},
        {"run cut short", {0x02, 0x07, 0x03}, 5},
    };
    for (const Case& c : cases) {
        Bytes out(static_cast<size_t>(c.n) + 1);
        EXPECT_FALSE(DecodePackedStream(c.stream.data(), static_cast<int64_t>(c.stream.size()), out.data(), c.n))
            << c.what;
    }
}

TEST_F(SurfaceFiles, CompressedIndicesDecodeIntoSlots)
{
    PackedFields p;
    p.width = 3;  // 4 slots per row
    p.height = 3;
    // Three rows of 8 bytes make 24 bytes, or 12 slots. The 9 indices leave the last three slots
    // unfilled.
    p.bufferSize = 24;
    p.compressed = 1;
    p.indexCount = 9;
    p.streamLength = 10;
    p.palette = {0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007};
    p.data = {0x02, 0x07, 0x00, 0x03, 0x01, 0x02, 0x03, 0x01, 0x03, 0x04, 0xAA, 0xBB};  // bytes past M are ignored
    Surface s;
    ASSERT_TRUE(Load(s, "packed.bmp", PackedBmp(p)));
    const uint8_t indices[9] = {7, 7, 1, 2, 3, 1, 2, 3, 1};
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Slot(s, i), 0x1000 + indices[i]) << i;
    }
    for (int32_t i = 9; i < 12; ++i) {
        // Palette entry 0 is 0x1000 here, so a 0 shows that the slot was left cleared and not
        // filled from index 0.
        EXPECT_EQ(Slot(s, i), 0) << "slots past N are black";
    }
}

// A compressed bitmap of a long random stream loads as its indices' palette entries; an index naming no
// entry, wherever a literal or a run brings it in, refuses the file.
TEST_F(SurfaceFiles, CompressedStreamsLoadAsPaletteEntriesAndRefuseIndicesPastTheEntries)
{
    std::mt19937 rng(5);
    // Indices 200 to 255 fit in a byte but name no palette entry, which leaves values for the
    // refused cases below.
    const int32_t entries = 200;
    auto file = [&](const Bytes& stream, size_t n) {
        PackedFields p;
        p.width = 256;
        // Rounds up to whole rows of 256, so 257 indices need 2 rows. A row of 256 has no padding,
        // which makes slot i the place of index i.
        p.height = static_cast<int32_t>((n + 255) / 256);
        // The buffer size has two lower bounds: 512 bytes per row, and the stream length, since a
        // stream longer than the buffer is refused.
        p.bufferSize = static_cast<uint32_t>(std::max<size_t>(512 * p.height, stream.size()));
        p.compressed = 1;
        p.indexCount = static_cast<uint32_t>(n);
        p.streamLength = static_cast<uint32_t>(stream.size());
        p.palette.resize(entries);
        for (int32_t i = 0; i < entries; ++i) {
            p.palette[i] = static_cast<uint16_t>(0x0100 + i * 37);
        }
        p.data = stream;
        return PackedBmp(p);
    };
    Bytes expected;
    Bytes stream = RandomStream(rng, 600, entries, &expected);
    Surface s;
    ASSERT_TRUE(Load(s, "packed.bmp", file(stream, expected.size())));
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(Slot(s, static_cast<int32_t>(i)), 0x0100 + expected[i] * 37) << i;
    }
    const struct {
        const char* what;
        Bytes command;
        // Output bytes the extra command adds. N grows by this amount, so the length still agrees
        // and only the bad index can cause the refusal.
        size_t adds;
    } bad[] = {{"short literal", {0x00, 0x03, 5, 250, 5}, 3}, {"long literal", Bytes{0x00, 40}, 40},
               {"short run", {0x04, 200}, 4},                  {"long run", {0x30, 255}, 48}};
    for (const auto& b : bad) {
        // The extra command goes in after the three bytes of the opening literal, which is a
        // boundary between commands. Later back-references stay in range because the output before
        // them only gets longer.
        Bytes damaged(stream.begin(), stream.end());
        Bytes command = b.command;
        // Only the long literal matches this test, as it is listed without its data. It gets 40
        // bytes of the valid index 7, then its 21st byte becomes 201, so the bad index sits well
        // inside the literal.
        if (command.size() == 2 && command[0] == 0x00) {
            command.insert(command.end(), 40, 7);
            command[2 + 20] = 201;
        }
        // Near the start, where the stream still has far more than a short command after it.
        damaged.insert(damaged.begin() + 3, command.begin(), command.end());
        Surface refused;
        EXPECT_FALSE(Load(refused, "bad.bmp", file(damaged, expected.size() + b.adds))) << b.what;
        EXPECT_TRUE(refused.IsEmpty()) << b.what;
    }
}

TEST_F(SurfaceFiles, DamagedFilesAreRefusedLoggedAndLeaveTheSurfaceEmpty)
{
    // Starts from a packed file that loads and applies one small change, so the refusal can be
    // traced to that change.
    auto packed = [](void (*change)(PackedFields&)) {
        PackedFields p;
        p.data = {1, 0, 0, 1};
        change(p);
        return PackedBmp(p);
    };
    auto compressed = [](Bytes stream, uint32_t m) {
        PackedFields p;
        p.compressed = 1;
        p.data = stream;
        p.streamLength = m;
        return PackedBmp(p);
    };
    Bytes good = StandardBmpOf(4, 4, [](int32_t, int32_t) { return uint16_t(7); });
    Bytes deep = DeepBmp(3, 2, 24, std::vector<uint32_t>(6, 0x123456));  // rows of 9 bytes padded to 12
    Bytes truncatedPixels(good.begin(), good.end() - 3);
    Bytes truncatedHeader(good.begin(), good.begin() + 30);
    Bytes goodPacked = packed([](PackedFields&) {});
    Bytes badOffset = good;
    // Byte 10 is the lowest byte of the little-endian data offset in the file header, so the
    // pixels are now said to start at 240 or beyond.
    badOffset[10] = 0xF0;  // pixel data announced past the end of the file
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Some cases raise another field to isolate the one they test. For too many indices the buffer
    // size goes up to 100 and the data gets a fifth byte, so only the slot count is exceeded. In
    // the last case the literal's four values are in the file, but M = 4 ends the stream after two
    // of them.
    const Case cases[] = {
        {"empty file", {}},
        {"cut in the file header", Bytes(good.begin(), good.begin() + 10)},
        {"cut in the information header", truncatedHeader},
        {"pixel data cut short", truncatedPixels},
        {"pixel data offset past the end", badOffset},
        {"zero width", StandardBmp(0, 4, Bytes(32, 0))},
        {"height -2^31", StandardBmp(4, INT32_MIN, Bytes(32, 0))},
        {"24-bit rows cut short", Bytes(deep.begin(), deep.end() - 1)},
        {"absurd width", StandardBmp(5000, 1, Bytes(10000, 0))},
        {"packed: absurd height", packed([](PackedFields& p) { p.height = 100000; })},
        {"packed: negative width", packed([](PackedFields& p) { p.width = -2; })},
        {"packed: index >= E", packed([](PackedFields& p) { p.data = {0, 2, 0, 1}; })},
        {"packed: P > 2E", packed([](PackedFields& p) { p.paletteSize = 6; })},
        {"packed: B below pitch x height", packed([](PackedFields& p) { p.bufferSize = 7; })},
        {"packed: N above the slots", packed([](PackedFields& p) { p.bufferSize = 100; p.indexCount = 5; p.data.push_back(0); })},
        {"packed: raw indices cut short", packed([](PackedFields& p) { p.data = {1, 0, 0}; })},
        {"packed: palette cut short", Bytes(goodPacked.begin(), goodPacked.begin() + 14 + 48 + 12 + 3)},
        {"packed: header cut short", Bytes(goodPacked.begin(), goodPacked.begin() + 14 + 30)},
        {"compressed: back-reference before the start", compressed({0x01, 0x01, 0x04}, 3)},
        {"compressed: output longer than N", compressed({0x05, 0x01}, 2)},
        {"compressed: output shorter than N", compressed({0x03, 0x01}, 2)},
        {"compressed: M above B", compressed({0x04, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, 10)},
        {"compressed: M past the end of the file", compressed({0x04, 0x01}, 6)},
        {"compressed: last command runs past M", compressed({0x00, 0x04, 1, 1, 1, 1}, 4)},
    };
    for (const Case& c : cases) {
        Surface s;
        // The surface holds pixels before the load, so finding it empty afterwards shows that a
        // refused file also discards the old contents.
        ASSERT_TRUE(s.Create(2, 2));
        EXPECT_FALSE(Load(s, "bad.bmp", c.bytes)) << c.what;
        EXPECT_TRUE(s.IsEmpty()) << c.what;
        EXPECT_EQ(s.Width(), 0) << c.what;
        EXPECT_EQ(s.Height(), 0) << c.what;
    }
    std::string expected;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // Damaged files log just this one line each; the line about an unsupported form must not
        // appear for them.
        expected += "23:59:59\tError : Create Bitmap failed at Surface::LoadFromBmp(" + std::string(DataPath("bad.bmp").CStr()) + ")\n";
    }
    EXPECT_EQ(Log(), expected);
}

TEST_F(SurfaceFiles, MissingFileIsLoggedWithItsName)
{
    Surface s;
    // Nothing writes this file, so the load fails at opening it. The log must repeat the path
    // exactly as it was passed in.
    String name = DataPath("NOPE.BMP");
    EXPECT_FALSE(s.LoadFromBmp(name));
    EXPECT_EQ(s.Width(), 0);
    EXPECT_EQ(Log(), std::string("23:59:59\tError : Create Bitmap failed at Surface::LoadFromBmp(") + name.CStr() + ")\n");
}

}  // namespace
