// BmpWriter.h: the two bitmap file forms the game loads: standard 16-bit 5-6-5 and packed.
#pragma once

#include <cstdint>
#include <vector>

#include "makedata/Dither.h"
#include "makedata/Palette.h"

namespace makedata {

// A standard bitmap: 16 bits per pixel with 5-6-5 masks, rows bottom-up, each padded to 4 bytes.
// Both reserved words are 0, which is what tells the game's loader this form.
std::vector<uint8_t> EncodeStandardBmp(const Pixels565& image);

enum class PackedForm { Raw, Compressed };

// The packed form: a palette of 5-6-5 entries and one index per 16-bit slot of the loaded pixel
// memory (bottom row first, each row with its padding slot), raw or compressed. The first
// reserved word is non-zero. The pixel buffer size leaves room for the in-place decode.
std::vector<uint8_t> EncodePackedBmp(const IndexedPixels& image, PackedForm form);

// Row pitch in bytes of a loaded 16-bit surface: 2 x width rounded up to a multiple of 4.
int SurfacePitch(int width);

}  // namespace makedata
