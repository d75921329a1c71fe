// PanelArt.h: the glass-and-rim furniture of the screens: bevelled frames around windows, dark panes.
#pragma once

#include "makedata/Canvas.h"

namespace makedata {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive, like the game's rectangles
};

// A bevelled rim `width` pixels wide just outside the box (nothing inside it is touched), lit
// from the top-left: the box looks set into the screen.
void DrawRim(Canvas& canvas, const Box& box, float width, float corner);
// Makes every pixel of the box fully transparent: the window through which the game draws.
void CutWindow(Canvas& canvas, const Box& box);
// A raised glass panel filling the box: dark body, light rim, gloss on its upper half.
void DrawPanel(Canvas& canvas, const Box& box, float corner, const Rgba& body, const Rgba& rim);
// Lays `colour` (usually dark and translucent) over the box, e.g. to calm the sea behind a panel.
void Veil(Canvas& canvas, const Box& box, const Rgba& colour);

}  // namespace makedata
