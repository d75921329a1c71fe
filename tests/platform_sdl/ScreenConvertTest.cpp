// ScreenConvertTest.cpp: the desktop present's conversion of 5-6-5 pixels to window formats and its
// whole-number scaling and letterboxing into the window's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/ScreenConvert.h"

namespace {

const WindowFormat kXrgb8888 = {4, 16, 0, 8, 0, 0, 0, 0};
const WindowFormat kAbgr8888 = {4, 0, 0, 8, 0, 16, 0, 0xFF000000u};
const WindowFormat kRgb565 = {2, 11, 3, 5, 2, 0, 3, 0};

uint32_t Converted(const WindowFormat& f, uint16_t pixel)
{
    PixelTable t;
    EXPECT_TRUE(MakePixelTable(f, &t));
    return t.high[pixel >> 8] | t.low[pixel & 0xFF];
}

TEST(ScreenConvert, FieldsWidenByRepeatingTheirTopBits)
{
    const struct {
        const WindowFormat* format;
        uint16_t pixel;
        uint32_t expected;
    } cases[] = {{&kXrgb8888, 0xFFFF, 0xFFFFFF}, {&kXrgb8888, 0x0000, 0x000000}, {&kXrgb8888, 0xF800, 0xFF0000},
                 {&kXrgb8888, 0x07E0, 0x00FF00}, {&kXrgb8888, 0x001F, 0x0000FF}, {&kXrgb8888, 0x8410, 0x848284},
                 {&kXrgb8888, 0x0020, 0x000400}, {&kXrgb8888, 0x0400, 0x008200}, {&kAbgr8888, 0xF800, 0xFF0000FF},
                 {&kAbgr8888, 0x0000, 0xFF000000}, {&kRgb565, 0x1234, 0x1234},    {&kRgb565, 0xFFFF, 0xFFFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(Converted(*c.format, c.pixel), c.expected) << std::hex << c.pixel;
    }
    // Every 5-6-5 value comes back unchanged through a 5-6-5 window: the halves never overlap.
    PixelTable t;
    ASSERT_TRUE(MakePixelTable(kRgb565, &t));
    for (uint32_t p = 0; p < 0x10000; ++p) {
        ASSERT_EQ(t.high[p >> 8] | t.low[p & 0xFF], p);
    }
    WindowFormat packed24 = kXrgb8888;
    packed24.bytesPerPixel = 3;
    EXPECT_FALSE(MakePixelTable(packed24, &t));
}

// A 3 x 2 frame into outputs of whole and smaller scales, bars around it: every output pixel checked.
TEST(ScreenConvert, ScaledFrameFillsTheViewAndBlackensTheBars)
{
    const uint16_t frame[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    PixelTable t;
    ASSERT_TRUE(MakePixelTable(kXrgb8888, &t));
    const struct {
        int32_t outW, outH;
        ScreenView view;
    } cases[] = {{3, 2, {0, 0, 3, 2}}, {6, 4, {0, 0, 6, 4}}, {11, 9, {1, 1, 9, 6}}, {8, 4, {1, 0, 6, 4}}, {2, 3, {0, 1, 2, 1}}};
    for (const auto& c : cases) {
        const int32_t pitch = c.outW * 4 + 8;  // padded rows: the padding is never written
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * c.outH, 0xAB);
        ScaleFrame(frame, 3, 2, t, out.data(), pitch, c.outW, c.outH, c.view);
        for (int32_t y = 0; y < c.outH; ++y) {
            for (int32_t x = 0; x < c.outW; ++x) {
                uint32_t got;
                std::memcpy(&got, &out[y * pitch + x * 4], 4);
                bool inside = x >= c.view.x && x < c.view.x + c.view.width && y >= c.view.y && y < c.view.y + c.view.height;
                uint16_t source = inside ? frame[(y - c.view.y) * 2 / c.view.height * 3 + (x - c.view.x) * 3 / c.view.width] : 0;
                ASSERT_EQ(got, Converted(kXrgb8888, source)) << c.outW << "x" << c.outH << " at " << x << "," << y;
            }
            ASSERT_EQ(out[y * pitch + c.outW * 4], 0xAB) << "padding of row " << y;
        }
    }
}

// Rows long enough for the eight-pixel steps, with a ragged end, at scales 1 to 3 in both channel orders:
// every pixel is its table value, repeated.
TEST(ScreenConvert, LongRowsMatchThePixelTable)
{
    const int32_t w = 19, h = 2;
    uint16_t frame[w * h];
    for (int32_t i = 0; i < w * h; ++i) {
        frame[i] = static_cast<uint16_t>(i * 7919 + 13);
    }
    for (const WindowFormat* format : {&kXrgb8888, &kAbgr8888}) {
        PixelTable t;
        ASSERT_TRUE(MakePixelTable(*format, &t));
        for (int32_t scale = 1; scale <= 3; ++scale) {
            const int32_t outW = w * scale, outH = h * scale;
            std::vector<uint32_t> out(static_cast<size_t>(outW) * outH);
            ScaleFrame(frame, w, h, t, reinterpret_cast<uint8_t*>(out.data()), 4 * outW, outW, outH,
                       ScreenView{0, 0, outW, outH});
            for (int32_t i = 0; i < outW * outH; ++i) {
                ASSERT_EQ(out[i], Converted(*format, frame[i / outW / scale * w + i % outW / scale]))
                    << "scale " << scale << " pixel " << i;
            }
        }
    }
}

}  // namespace
