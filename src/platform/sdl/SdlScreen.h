// SdlScreen.h: the desktop window that shows the game's screen: a 5-6-5 frame buffer uploaded to a
// streaming texture, scaled by a whole number with nearest-neighbour sampling and letterboxed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class SdlScreen {
public:
    SdlScreen();
    ~SdlScreen();  // Close

    // A resizable window of screenWidth x screenHeight pixels times `scale` (0: the largest whole
    // number that fits the desktop), presented on vertical sync where the driver allows.
    bool Open(const char* title, int32_t screenWidth, int32_t screenHeight, int32_t scale, bool fullScreen);
    void Close();
    bool IsOpen() const { return window != nullptr; }

    int32_t ScreenWidth() const { return screenWidth; }
    int32_t ScreenHeight() const { return screenHeight; }
    uint16_t* FrameBuffer() { return frame.data(); }  // ScreenWidth() x ScreenHeight(), rows top-down
    void Present();                  // the frame buffer, letterboxed in black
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

    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    std::vector<uint16_t> frame;
    int32_t screenWidth;
    int32_t screenHeight;
};
