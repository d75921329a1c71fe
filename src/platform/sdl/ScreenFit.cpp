// ScreenFit.cpp: whole-number scaling and letterboxing of the game's screen in a desktop window.
#include "platform/sdl/ScreenFit.h"

#include <algorithm>

int32_t DefaultScale(int32_t desktopWidth, int32_t desktopHeight, int32_t screenWidth, int32_t screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) {
        return 1;
    }
    // The product is taken in 64 bits before dividing. A 2560x1440 desktop and a 640x480 screen
    // give 1440 * 85 / 100 = 1224, then 2 by height against 4 by width, so 2.
    int32_t byHeight = static_cast<int32_t>(static_cast<int64_t>(desktopHeight) * 85 / 100 / screenHeight);
    int32_t byWidth = desktopWidth / screenWidth;
    return std::max(1, std::min(byHeight, byWidth));
}

int32_t FittingScale(int32_t asked, int32_t desktopWidth, int32_t desktopHeight, int32_t screenWidth,
                     int32_t screenHeight)
{
    int32_t scale = asked;
    // Stops at 1 even when the screen still does not fit; the products are widened so a large
    // asked scale cannot overflow.
    while (scale > 1 && (static_cast<int64_t>(screenWidth) * scale > desktopWidth ||
                         static_cast<int64_t>(screenHeight) * scale > desktopHeight)) {
        --scale;
    }
    return std::max(1, scale);
}

ScreenView FitScreen(int32_t outputWidth, int32_t outputHeight, int32_t screenWidth, int32_t screenHeight)
{
    if (outputWidth <= 0 || outputHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        return ScreenView{0, 0, 0, 0};
    }
    // Zero when the output is smaller than the screen on either axis; w and h are then zero too,
    // and are replaced below.
    int32_t scale = std::min(outputWidth / screenWidth, outputHeight / screenHeight);
    int32_t w = screenWidth * scale;
    int32_t h = screenHeight * scale;
    // Cross-multiplying compares the two ratios without rounding: for 320x400 and a 640x480
    // screen, 153600 <= 256000, so width limits and the height becomes 240.
    if (scale < 1) {
        // Smaller than the screen itself: keep the shape, the picture merely shrinks.
        if (static_cast<int64_t>(outputWidth) * screenHeight <= static_cast<int64_t>(outputHeight) * screenWidth) {
            w = outputWidth;
            h = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(outputWidth) * screenHeight / screenWidth));
        } else {
            h = outputHeight;
            w = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(outputHeight) * screenWidth / screenHeight));
        }
    }
    // An odd leftover pixel goes to the right or bottom bar, as the halves round down.
    return ScreenView{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

bool OutputToScreen(const ScreenView& view, int32_t screenWidth, int32_t screenHeight, int32_t outputX,
                    int32_t outputY, int32_t* screenX, int32_t* screenY)
{
    // FitScreen returns such an empty view for unusable sizes; leaving here also avoids dividing
    // by zero below.
    if (view.width <= 0 || view.height <= 0) {
        *screenX = 0;
        *screenY = 0;
        return false;
    }
    int64_t dx = static_cast<int64_t>(outputX) - view.x;
    int64_t dy = static_cast<int64_t>(outputY) - view.y;
    // Decided before clamping, so a point on the bars still yields the nearest edge pixel but
    // returns false.
    bool inside = dx >= 0 && dy >= 0 && dx < view.width && dy < view.height;
    // Floor division, so points left of or above the picture clamp to 0 rather than round toward it.
    int64_t sx = dx >= 0 ? dx * screenWidth / view.width : -1;
    int64_t sy = dy >= 0 ? dy * screenHeight / view.height : -1;
    *screenX = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sx, 0), screenWidth - 1));
    *screenY = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sy, 0), screenHeight - 1));
    return inside;
}
