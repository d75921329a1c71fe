// FontStrip.cpp: the glyph table and 1-bit glyph placement.
#include "makedata/FontStrip.h"

namespace makedata {

namespace {

// Left column of each glyph, codes 32..126 in order.
const int kLeft[95] = {
    0,   4,   8,   14,  27,  37,  49,  59,  65,  71,  77,  85,  92,  96,  102, 105, 113, 122, 129,
    138, 147, 156, 165, 174, 183, 192, 201, 205, 209, 215, 223, 229, 237, 251, 262, 271, 280, 291,
    300, 309, 319, 331, 339, 349, 358, 366, 379, 391, 403, 411, 424, 433, 443, 453, 464, 474, 489,
    500, 510, 521, 527, 535, 541, 550, 559, 567, 575, 584, 592, 601, 609, 617, 625, 633, 637, 643,
    652, 656, 667, 675, 683, 691, 699, 706, 713, 720, 728, 735, 746, 755, 763, 771, 777, 783, 789,
};

// The widest hinted rendering that leaves a free column in a cell `cell` wide.
MonoGlyph FitGlyph(const FontFace& face, int code, int pixels, int cell)
{
    MonoGlyph g;
    for (int step = 0; step <= 8; step++) {
        float scale = 1.0f - 0.05f * static_cast<float>(step);
        if (face.RenderMono(code, pixels, scale, g) && g.width <= cell - 1) {
            break;
        }
    }
    return g;
}

void PlaceGlyph(std::vector<bool>& ink, const MonoGlyph& g, GlyphColumns cols)
{
    int x0 = cols.left + (cols.right - cols.left - g.width) / 2;
    int y0 = kStripBaseline - g.top;
    for (int y = 0; y < g.rows; y++) {
        for (int x = 0; x < g.width; x++) {
            int sx = x0 + x, sy = y0 + y;
            // Clipping to the cell keeps the table exact even if a glyph would not fit.
            if (g.ink[static_cast<size_t>(y) * g.width + x] && sx >= cols.left && sx < cols.right && sy >= 0 &&
                sy < kStripHeight) {
                ink[static_cast<size_t>(sy) * kStripWidth + sx] = true;
            }
        }
    }
}

// A sans-serif capital I is a bare stem, the same as a lower-case l, and "II" falls apart in its wide
// cell: bars across the top and the bottom of the stem set it apart and fill the cell.
void AddSerifs(MonoGlyph& g, int cell)
{
    int grow = (cell - 1 - g.width) / 2;
    if (grow <= 0 || g.rows < 3) {
        return;
    }
    MonoGlyph wide = g;
    wide.width = g.width + 2 * grow;
    wide.left = g.left - grow;
    wide.ink.assign(static_cast<size_t>(wide.width) * wide.rows, false);
    for (int y = 0; y < g.rows; y++) {
        bool bar = y == 0 || y == g.rows - 1;
        for (int x = 0; x < wide.width; x++) {
            int sx = x - grow;
            bool stem = sx >= 0 && sx < g.width && g.ink[static_cast<size_t>(y) * g.width + sx];
            wide.ink[static_cast<size_t>(y) * wide.width + x] = stem || bar;
        }
    }
    g = wide;
}

}  // namespace

GlyphColumns ColumnsOf(int code)
{
    int i = code - 32;
    int right = code == 126 ? kStripWidth : (code == 'i' ? 636 : kLeft[i + 1]);
    return GlyphColumns{kLeft[i], right};
}

std::vector<bool> RenderStripInk(const FontFace& face, int pixels)
{
    std::vector<bool> ink(static_cast<size_t>(kStripWidth) * kStripHeight, false);
    for (int code = 33; code <= 126; code++) {
        GlyphColumns cols = ColumnsOf(code);
        MonoGlyph g = FitGlyph(face, code, pixels, cols.right - cols.left);
        if (code == 'I') {
            AddSerifs(g, cols.right - cols.left);
        }
        PlaceGlyph(ink, g, cols);
    }
    return ink;
}

Pixels565 StripPixels(const std::vector<bool>& ink, uint16_t letter, uint16_t key)
{
    Pixels565 out{kStripWidth, kStripHeight, {}};
    for (bool b : ink) {
        out.pixels.push_back(b ? letter : key);
    }
    return out;
}

}  // namespace makedata
