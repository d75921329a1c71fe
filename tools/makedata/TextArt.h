// TextArt.h: lettering for the pictures: anti-aliased text with a gradient fill, an outline and a shadow.
#pragma once

#include <string>

#include "makedata/Canvas.h"
#include "makedata/FontFace.h"

namespace makedata {

enum class Align { Left, Centre, Right };

struct TextStyle {
    int pixels = 14;           // em size
    float tracking = 0.0f;     // extra pixels between letters
    Rgba top = Hex(0xFFFFFF);  // fill at the cap line ...
    Rgba bottom = Hex(0xFFFFFF);  // ... and at the baseline
    float outline = 0.0f;      // outline radius in pixels, 0 for none
    Rgba outlineColour = Hex(0x000000);
    int shadowX = 0, shadowY = 0;  // offset of a shadow of the outlined letters, 0/0 for none
    Rgba shadowColour = Hex(0x000000, 0.6f);
};

// Small lettering of the screens: a fill from `top` to `bottom` with a thin dark outline.
TextStyle LabelStyle(int pixels, uint32_t top, uint32_t bottom);

// Draws one line whose baseline is row `baseline`; x is the left edge, the centre or the right
// edge of the text depending on `align`.
void DrawText(Canvas& canvas, const FontFace& face, const std::string& text, float x, int baseline, Align align,
              const TextStyle& style);
// Pen travel of the line with the style's size and tracking.
float TextWidth(const FontFace& face, const std::string& text, const TextStyle& style);

}  // namespace makedata
