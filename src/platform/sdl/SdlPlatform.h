// SdlPlatform.h: starts SDL and installs the desktop's window and display backends (and wave output),
// and takes them down again. Called by the program's entry point; includes no SDL header.
#pragma once

#include <cstdint>
#include <string>

struct SdlOptions {
    int32_t scale = 0;        // whole-number window scale; 0 fits the desktop
    bool fullScreen = false;  // start in full screen (F11 and Alt+Enter toggle it)
    std::string recordPath;   // --record: the session is written there as a headless script
    uint32_t recordSeed = 0;  // the fixed random seed the recording starts with
};

// False, with a message on standard error, when SDL cannot show a window here, or only through a
// driver that shows nothing (offscreen, dummy) which SDL_VIDEODRIVER did not name.
bool SdlStartPlatform(const SdlOptions& options);
// Uninstalls and destroys the backends and shuts SDL down. 0, or 1 when the recording failed or the
// game already running did not answer this start's request to raise its window.
int32_t SdlStopPlatform();
