// SeaArt.h: the underwater scenery every screen is built on, and the small sea sprites that move over it.
#pragma once

#include <cstdint>

#include "makedata/Canvas.h"

namespace makedata {

struct SeaStyle {
    uint32_t seed = 1;
    Rgba top = Hex(0x1A6C9C);     // water just under the surface
    Rgba bottom = Hex(0x03122B);  // the deep
    float rays = 0.35f;           // strength of the light shafts from the surface
    float caustics = 0.25f;       // strength of the rippling light near the surface
    float floor = 0.0f;           // height of the sea floor in pixels, 0 for open water
    int weeds = 0;                // strands of sea grass standing on the floor
    int snow = 70;                // specks drifting in the water
};

// The sea as it looks on a full 240 x 320 screen, cut to the w x h area whose top-left corner is
// screen pixel (ox, oy): pictures that cover only part of the screen still line up with it.
Canvas SeaBackdrop(int w, int h, const SeaStyle& style, int ox = 0, int oy = 0);

// Rising-bubble sprite of the given diameter, drawn opaque (the layer's opacity makes it soft).
Canvas DrawBubble(int diameter);
// A four-pointed sparkle; phase 0..1 turns and shrinks it.
Canvas DrawSparkle(int size, float phase);
// A shaft of light, w x h, widening downwards; drawn faint through the layer's opacity.
Canvas DrawLightShaft(int w, int h);

}  // namespace makedata
