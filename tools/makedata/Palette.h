// Palette.h: 5-6-5 pictures as at most 256 palette entries and one index byte per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "makedata/Dither.h"

namespace makedata {

struct IndexedPixels {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> palette;  // 5-6-5 entries, at most 256
    std::vector<uint8_t> indices;   // one per pixel, row 0 the top row
};

// Exact when the picture has 256 colours or fewer; otherwise a median cut picks 256 and every
// pixel takes the nearest one. The key colour always keeps an entry of its own, so transparent
// pixels stay exactly transparent and no drawn pixel is mapped onto the key.
IndexedPixels ToIndexed(const Pixels565& image);

}  // namespace makedata
