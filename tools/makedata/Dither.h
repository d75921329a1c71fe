// Dither.h: float pictures to 16-bit 5-6-5 pixels with an ordered dither, plain or colour-keyed.
#pragma once

#include <cstdint>
#include <vector>

#include "makedata/Canvas.h"

namespace makedata {

// 5-6-5 pixels, row 0 the top row (the bitmap writers turn them bottom-up).
struct Pixels565 {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Every keyed picture of the pack uses magenta: no drawn colour of the sea theme comes near it.
constexpr uint32_t kKeyColour = 0xFF00FF;
constexpr uint16_t kKey565 = 0xF81F;

uint16_t To565(uint32_t rgb);  // the game's conversion: low bits dropped
// The ordered-dither threshold of pixel (x, y), 0..1: also turns soft coverage into a stipple.
float OrderedThreshold(int x, int y);

// Opaque picture: partly covered pixels are laid over black first.
Pixels565 DitherOpaque(const Canvas& canvas);
// Keyed picture: pixels under half coverage become the key; a drawn pixel that dithers onto the
// key is moved one green step off it, so nothing inside a picture turns transparent by accident.
Pixels565 DitherKeyed(const Canvas& canvas);

}  // namespace makedata
