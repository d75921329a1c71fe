// SdlPlatform.cpp: SDL start-up and the lifetime of the desktop's window, display and wave-output backends.
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Display.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlWaveOut.h"
#include "platform/sdl/SdlWindow.h"

namespace {

SdlScreen* screen = nullptr;
SdlWindow* windowBackend = nullptr;
SdlDisplay* displayBackend = nullptr;
SdlWaveOut* waveOutBackend = nullptr;

const char* const kApplicationId = "io.github.velmarine.velmarine";

}  // namespace

bool SdlStartPlatform(const SdlOptions& options)
{
    // The desktop finds the entry and icon by the window class: the application id, unless set already.
    setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmarine: cannot open the display: %s\n", SDL_GetError());
        return false;
    }
    // A missing controller subsystem only means no controller.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    screen = new SdlScreen;
    windowBackend = new SdlWindow(screen, options.scale, options.fullScreen);
    displayBackend = new SdlDisplay(screen);
    waveOutBackend = new SdlWaveOut;
    PlatSetWindowBackend(windowBackend);
    PlatSetDisplayBackend(displayBackend);
    PlatSetWaveOutBackend(waveOutBackend);
    return true;
}

void SdlStopPlatform()
{
    // Every sound closed with the game world, so no device is left to the wave output.
    PlatSetWaveOutBackend(nullptr);
    PlatSetDisplayBackend(nullptr);
    PlatSetWindowBackend(nullptr);
    delete waveOutBackend;
    delete displayBackend;
    delete windowBackend;
    delete screen;
    waveOutBackend = nullptr;
    displayBackend = nullptr;
    windowBackend = nullptr;
    screen = nullptr;
    SDL_Quit();
}
