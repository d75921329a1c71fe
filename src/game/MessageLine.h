// MessageLine.h: the message line: short texts the gameplay posts, shown on the talk bar above the board.
#pragma once

#include <cstdint>

#include "core/String.h"

class BitmapFont;
class Gf2D;
class SpriteAnimation;

// How long a posted text stays on screen, in seconds of the world's active time.
const float kMessageShowSeconds = 3.0f;
// The longest a text waits for its talk bar to finish coming in.
const float kMessageEntranceLimit = 0.5f;
// The free strip above the board (rows 0 .. kMessageBottom): the line never reaches the board or the score.
const int32_t kMessageBottom = 51;

// Whether a text posted `age` seconds ago is on screen: not empty and 0 <= age < kMessageShowSeconds.
bool IsMessageShown(const String& text, float age);

// Draws the talk bar at time `age` (lifted when its art would reach below the free strip) and the
// text centred on it once the bar has come in, line by line ("\r\n" or "\n" between lines), each in `font` over a one-pixel
// shadow in `shadow`. Lines that do not fit the strip are left out. Nothing when the text is not
// shown; a null bar draws the text alone. Called by the gameplay scene's Render, after everything else.
void DrawMessageLine(Gf2D* display, const BitmapFont* font, const BitmapFont* shadow, const SpriteAnimation* bar,
                     const String& text, float age);
