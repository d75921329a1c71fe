// SdlPlatform.cpp: SDL start-up and the lifetime of the desktop's window, display and wave-output backends.
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/headless/ScriptRecorder.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlWaveOut.h"
#include "platform/sdl/SdlWindow.h"

namespace {

SdlScreen* screen = nullptr;
SdlWindow* windowBackend = nullptr;
SdlDisplay* displayBackend = nullptr;
SdlWaveOut* waveOutBackend = nullptr;
ScriptRecorder* recorder = nullptr;

const char* const kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless";

// SDL falls back to drivers that show nothing; a game running there would be invisible and hold the
// single-instance lock. Such a driver is taken only when the user names it.
bool ShowsNothing(const char* driver)
{
    return (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL_VIDEODRIVER holds one driver name or a comma-separated list, in any case.
bool DriverNamedByUser(const char* driver)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    size_t length = std::strlen(driver);
    for (const char* name = asked; name && *name; name = std::strchr(name, ',') ? std::strchr(name, ',') + 1 : "") {
        if (SDL_strncasecmp(name, driver, length) == 0 && (name[length] == ',' || name[length] == 0)) {
            return true;
        }
    }
    return false;
}

const char* const kApplicationId = "io.github.velmarine.velmarine";

}  // namespace

bool SdlStartPlatform(const SdlOptions& options)
{
    // The desktop finds the entry and icon by the window class: the application id, unless set already.
    setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmarine: %s (%s)\n", kNoDisplay, SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && ShowsNothing(driver) && !DriverNamedByUser(driver)) {
        SDL_Quit();
        std::fprintf(stderr, "velmarine: %s\n", kNoDisplay);
        return false;
    }
    // A level's clock does not run while the game is stopped from the shell.
    PlatSkipStoppedTime();
    // A missing controller subsystem only means no controller.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // A closed terminal (SIGHUP) and Ctrl-\ end the game as kill and Ctrl-C do: in order, the level saved.
    CatchQuitSignals();
    screen = new SdlScreen;
    if (!options.recordPath.empty()) {
        // The replay's clock: it starts at 0 and moves only by the recorded frames and waits.
        recorder = new ScriptRecorder;
        PlatUseVirtualTicks(0);
    }
    windowBackend =
        new SdlWindow(screen, options.scale, options.fullScreen, recorder, options.recordPath, options.recordSeed);
    displayBackend = new SdlDisplay(screen);
    waveOutBackend = new SdlWaveOut;
    PlatSetWindowBackend(windowBackend);
    PlatSetDisplayBackend(displayBackend);
    PlatSetWaveOutBackend(waveOutBackend);
    return true;
}

int32_t SdlStopPlatform()
{
    // A start that found the running game silent has not done what it was asked: status 1.
    bool unanswered = windowBackend && windowBackend->RaiseFailed();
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
    ReleaseQuitSignals();
    int32_t status = (recorder && !recorder->Close()) || unanswered ? 1 : 0;
    delete recorder;
    recorder = nullptr;
    return status;
}
