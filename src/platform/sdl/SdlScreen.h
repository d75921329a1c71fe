// SdlScreen.h: the desktop window that shows the game's screen: a 5-6-5 frame buffer converted and
// scaled by a whole number (nearest neighbour) straight into the window's own pixels, letterboxed; or,
// when VELMARINE_GPU=1 asks for it, uploaded to a texture of SDL's accelerated renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/ScreenConvert.h"

class SdlScreen {
public:
    SdlScreen();
    ~SdlScreen();  // Close

    // A resizable window of screenWidth x screenHeight pixels times `scale` (0: the largest whole
    // number that fits the desktop), presented at most once per display refresh.
    bool Open(const char* title, int32_t screenWidth, int32_t screenHeight, int32_t scale, bool fullScreen);
    void Close();
    bool IsOpen() const { return window != nullptr; }

    int32_t ScreenWidth() const { return screenWidth; }
    int32_t ScreenHeight() const { return screenHeight; }
    uint16_t* FrameBuffer() { return frame.data(); }  // ScreenWidth() x ScreenHeight(), rows top-down
    // The frame buffer, letterboxed in black. The first present after NewTurn waits for the display's
    // next refresh; others in the same turn (the loading bar, drawn while data loads) go out at once.
    void Present();
    void NewTurn() { paced = true; }  // the frame loop went round once (its event pump ran)
    void ToggleFullScreen();         // F11 and Alt+Enter
    void Raise();                    // restores and raises the window (a second start asked for it)

    // The screen pixel under a window point (mouse coordinates), clamped; false outside the picture.
    bool WindowToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const;
    uint32_t WindowId() const { return window ? SDL_GetWindowID(window) : 0; }

private:
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    bool CreateRenderer();
    void SetIcon();
    void PresentToRenderer();
    void PresentToSurface();
    void WaitForRefresh();
    void OutputSize(int* w, int* h) const;

    SDL_Window* window;
    SDL_Renderer* renderer;  // only when the accelerated renderer was asked for
    SDL_Texture* texture;
    std::vector<uint16_t> frame;
    int32_t screenWidth;
    int32_t screenHeight;
    PixelTable table;
    uint32_t tableFormat;    // the SDL format the table was made for; 0: none yet
    bool surfaceFailed;      // reported once
    bool paced;
    uint64_t refreshTicks;   // performance-counter ticks per display refresh
    uint64_t nextRefresh;
};
