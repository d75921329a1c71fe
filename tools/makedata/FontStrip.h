// FontStrip.h: the two 20-pixel font strips, each glyph drawn inside its columns of the game's table.
#pragma once

#include <vector>

#include "makedata/Dither.h"
#include "makedata/FontFace.h"

namespace makedata {

constexpr int kStripWidth = 798;
constexpr int kStripHeight = 20;
constexpr int kStripBaseline = 15;  // letters stand on row 15; descenders reach row 18

struct GlyphColumns {
    int left = 0;
    int right = 0;  // one past the glyph's last column
};

// The game's fixed glyph table for codes 32..126: glyphs follow each other without gaps, except
// that column 636 (between 'i' and 'j') belongs to none.
GlyphColumns ColumnsOf(int code);

// Ink of every glyph on a kStripWidth x kStripHeight grid (row-major, true = letter). Each glyph
// is rendered 1-bit with hinting, narrowed just enough to keep one free column in its cell, and
// centred in its columns, so no ink ever crosses into a neighbour and no grey fringe exists.
std::vector<bool> RenderStripInk(const FontFace& face, int pixels);

// The strip as 5-6-5 pixels: letter colour on ink, key colour everywhere else.
Pixels565 StripPixels(const std::vector<bool>& ink, uint16_t letter, uint16_t key);

}  // namespace makedata
