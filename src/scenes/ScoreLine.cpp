// ScoreLine.cpp: the outlined score line shared by the name entry and the high score page.
#include "scenes/ScoreLine.h"

#include "core/String.h"
#include "engine/World.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "gfx/GraphicsContext.h"

void DrawScoreLine(World* world, int32_t score, int32_t centreX, int32_t y)
{
    GraphicsContext* gc = world->GetDisplay()->GetBackBuffer()->GetGC();
    if (gc == nullptr) {
        return;
    }
    String line = "Score " + String(score, 10);
    int32_t x = centreX - world->GetFont()->GetTextWidth(line) / 2;
    // Outlined, as the typed name is: the line sits on the art's sea, not on a pane.
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            world->GetBlackFont()->DrawText(gc, x + dx, y + dy, line);
        }
    }
    world->GetFont()->DrawText(gc, x, y, line);
}
