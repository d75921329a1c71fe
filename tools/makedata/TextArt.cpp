// TextArt.cpp: text masks grown into outlines, painted back to front: shadow, outline, fill.
#include "makedata/TextArt.h"

#include <cmath>

namespace makedata {

// Paints one line of text by rendering it once as a mask and laying that mask down up to three
// times in different colours. DrawText measures the line to resolve its alignment, grows the mask
// for the outline and fills the letters with a vertical gradient. The style carries every choice
// of look, so callers fill one in and can reuse it for several lines.
TextStyle LabelStyle(int pixels, uint32_t top, uint32_t bottom)
{
    TextStyle s;
    s.pixels = pixels;
    s.top = Hex(top);
    s.bottom = Hex(bottom);
    s.outline = 1.3f;
    s.outlineColour = Hex(0x021120);
    return s;
}

float TextWidth(const FontFace& face, const std::string& text, const TextStyle& style)
{
    return face.MeasureLine(text, style.pixels, style.tracking);
}

void DrawText(Canvas& canvas, const FontFace& face, const std::string& text, float x, int baseline, Align align,
              const TextStyle& style)
{
    TextMask line = face.RenderLine(text, style.pixels, style.tracking);
    // Room for the outline to grow into: a radius of 1.3 gives 2 + 2 = 4 pixels on each side.
    int pad = static_cast<int>(std::ceil(style.outline)) + 2;
    Mask fill = line.mask.Padded(pad);
    Mask outer = style.outline > 0.0f ? fill.Grown(style.outline) : fill;
    float width = TextWidth(face, text, style);
    float left = align == Align::Left ? x : (align == Align::Centre ? x - width * 0.5f : x - width);
    int x0 = static_cast<int>(std::lround(left)) - 1 - pad;
    // Moves the padded mask up so that its own baseline falls on the requested row.
    int y0 = baseline - line.baseline - pad;
    if (style.shadowX != 0 || style.shadowY != 0) {
        outer.PaintOnto(canvas, x0 + style.shadowX, y0 + style.shadowY, style.shadowColour);
    }
    if (style.outline > 0.0f) {
        outer.PaintOnto(canvas, x0, y0, style.outlineColour);
    }
    // The fill runs from the cap line (about 0.73 em above the baseline) down to the baseline.
    float capTop = static_cast<float>(line.baseline + pad) - 0.73f * static_cast<float>(style.pixels);
    // Comes to 0.73 of the pixel size, so the size must be above zero for the division below.
    float span = static_cast<float>(line.baseline + pad) - capTop;
    fill.PaintOnto(canvas, x0, y0, 1.0f, [&](int, int y) {
        return Mix(style.top, style.bottom, Clamp01((static_cast<float>(y) - capTop) / span));
    });
}

}  // namespace makedata
