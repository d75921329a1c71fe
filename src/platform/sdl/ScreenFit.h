// ScreenFit.h: where the game's screen lands in a desktop window: whole-number scales, letterboxing,
// and window points mapped back to screen pixels.
#pragma once

#include <cstdint>

// The screen's place in the window's output, in output pixels.
struct ScreenView {
    int32_t x, y, width, height;
};

// The largest whole scale at which the screen fits 85 % of the desktop's height (and its width); at least 1.
int32_t DefaultScale(int32_t desktopWidth, int32_t desktopHeight, int32_t screenWidth, int32_t screenHeight);
// The asked scale, or the largest below it whose window fits the desktop's usable area; at least 1.
int32_t FittingScale(int32_t asked, int32_t desktopWidth, int32_t desktopHeight, int32_t screenWidth,
                     int32_t screenHeight);
// Centred at the largest whole scale that fits the output; an output smaller than the screen gets the
// largest size of the screen's shape that fits.
ScreenView FitScreen(int32_t outputWidth, int32_t outputHeight, int32_t screenWidth, int32_t screenHeight);
// The screen pixel under an output point, clamped to the screen; false when the point lies outside it.
bool OutputToScreen(const ScreenView& view, int32_t screenWidth, int32_t screenHeight, int32_t outputX,
                    int32_t outputY, int32_t* screenX, int32_t* screenY);
