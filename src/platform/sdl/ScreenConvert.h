// ScreenConvert.h: the game's 5-6-5 frame converted to the window's pixel format and scaled by nearest
// neighbour into the window's own pixels in one pass, letterboxed in black.
#pragma once

#include <cstdint>

#include "platform/sdl/ScreenFit.h"

// A packed window format (2 or 4 bytes a pixel): each channel's 8-bit value is shifted right by its
// loss and left by its shift, as SDL describes formats; alpha, if any, is opaque.
struct WindowFormat {
    int32_t bytesPerPixel;
    int32_t redShift, redLoss, greenShift, greenLoss, blueShift, blueLoss;
    uint32_t alphaMask;
};

// A 5-6-5 pixel's output value by its two bytes: high[p >> 8] | low[p & 0xFF]. Widening a field repeats
// its top bits (31 becomes 255), and no bit of one byte's part overlaps the other's, so the halves
// combine without carries.
struct PixelTable {
    uint32_t high[256];
    uint32_t low[256];
    int32_t bytesPerPixel;
    // 8-bit channels in 4 bytes, red at bit 16 or bit 0 (green at 8): converted in vectors.
    enum Layout { kOther, kRgb, kBgr } layout;
};

// False for a format this cannot write (not 2 or 4 bytes a pixel).
bool MakePixelTable(const WindowFormat& format, PixelTable* table);

// The whole output of outW x outH pixels (`pitch` bytes a row): the w x h frame in `view`, black around
// it. A view of a whole multiple of the frame converts each pixel once and repeats it and its row;
// any other view (an output smaller than the frame) samples the nearest pixel.
void ScaleFrame(const uint16_t* frame, int32_t w, int32_t h, const PixelTable& table, uint8_t* out, intptr_t pitch,
                int32_t outW, int32_t outH, const ScreenView& view);
