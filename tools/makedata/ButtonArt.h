// ButtonArt.h: menu buttons (glass pills with a label and an icon), the scroll buttons and the cursor.
#pragma once

#include <string>

#include "makedata/Canvas.h"
#include "makedata/FontFace.h"

namespace makedata {

enum class Icon { None, Play, Star, Help, Gear, Info, Close, SoundOn, SoundOff, Back, Resume, Up, Down };

struct ButtonLook {
    int width = 150;
    int height = 26;
    std::string label;
    Icon icon = Icon::None;
    int stones = 0;  // a row of this many small stones after the label (the level buttons)
};

// The button as the menus show it: unselected (glow < 0) in cool glass, selected in bright glass
// with a gold rim whose shine follows glow 0..1. Every pixel inside the outline is drawn, so a tap
// anywhere on the button hits it.
Canvas DrawButton(const FontFace& face, const ButtonLook& look, float glow);

// The cursor: a small gold arrowhead pointing right, with a sparkle at phase 0..1 of its loop.
constexpr int kCursorSize = 18;
Canvas DrawCursor(float phase);

// An icon centred at (cx, cy), about `size` pixels across, in `colour`.
void DrawIcon(Canvas& canvas, Icon icon, const FontFace& face, float cx, float cy, float size, const Rgba& colour);

}  // namespace makedata
