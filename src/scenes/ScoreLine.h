// ScoreLine.h: "Score " and a score, white outlined in black: the pending score on the name entry and high score page.
#pragma once

#include <cstdint>

class World;

// Draws the line on the world's back buffer with its white and black fonts, centred on centreX, the
// line's top at y. Nothing when the display has no drawing context. Called by the scenes' Render.
void DrawScoreLine(World* world, int32_t score, int32_t centreX, int32_t y);
