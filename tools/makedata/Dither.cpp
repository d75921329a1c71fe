// Dither.cpp: 8 x 8 ordered dither; stable from frame to frame, so animated pictures do not crawl.
#include "makedata/Dither.h"

#include <cmath>

namespace makedata {

namespace {

// Holds each value from 0 to 63 once, so over one cell the thresholds are evenly spread.
const int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// One channel to `levels` + 1 steps; the threshold spreads the rounding error over the 8 x 8 cell.
uint16_t Level(float v, int levels, float threshold)
{
    // A value between two steps rounds up on a matching share of the cell: 0.5 with 31 levels is
    // 15.5, which becomes 15 on 32 pixels and 16 on the other 32.
    int q = static_cast<int>(std::floor(Clamp01(v) * static_cast<float>(levels) + threshold));
    return static_cast<uint16_t>(q > levels ? levels : q);
}

uint16_t DitherPixel(const Rgba& c, int x, int y)
{
    // All three channels share one threshold, and c.a is ignored; callers must deal with coverage
    // first.
    float t = OrderedThreshold(x, y);
    return static_cast<uint16_t>((Level(c.r, 31, t) << 11) | (Level(c.g, 63, t) << 5) | Level(c.b, 31, t));
}

}  // namespace

// The added 0.5 keeps the result between 1/128 and 127/128, so a colour lying exactly on a step
// stays there despite small float errors. The mask repeats the table every 8 pixels.
float OrderedThreshold(int x, int y) { return (static_cast<float>(kBayer[y & 7][x & 7]) + 0.5f) / 64.0f; }

uint16_t To565(uint32_t rgb)
{
    return static_cast<uint16_t>((((rgb >> 16) & 0xF8) << 8) | (((rgb >> 8) & 0xFC) << 3) | ((rgb & 0xFF) >> 3));
}

Pixels565 DitherOpaque(const Canvas& canvas)
{
    Pixels565 out{canvas.Width(), canvas.Height(), {}};
    out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; y++) {
        for (int x = 0; x < out.width; x++) {
            out.pixels.push_back(DitherPixel(Shade(canvas.At(x, y), canvas.At(x, y).a), x, y));
        }
    }
    return out;
}

Pixels565 DitherKeyed(const Canvas& canvas)
{
    Pixels565 out{canvas.Width(), canvas.Height(), {}};
    out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; y++) {
        for (int x = 0; x < out.width; x++) {
            const Rgba& c = canvas.At(x, y);
            // From half coverage up the pixel is drawn at full colour, without darkening, so keyed
            // edges come out hard.
            uint16_t p = c.a < 0.5f ? kKey565 : DitherPixel(c, x, y);
            if (c.a >= 0.5f && p == kKey565) {
                // The key has no green, so flipping the lowest green bit turns 0xF81F into 0xF83F.
                p ^= 0x0020;
            }
            out.pixels.push_back(p);
        }
    }
    return out;
}

}  // namespace makedata
