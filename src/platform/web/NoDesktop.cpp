// NoDesktop.cpp: the WebAssembly build of the command-line game has no desktop window; it runs headless.
#include "platform/sdl/SdlPlatform.h"

#include <cstdio>

bool SdlStartPlatform(const SdlOptions&)
{
    std::fprintf(stderr, "velmarine: this build has no window; run it with --headless --script FILE\n");
    return false;
}

int32_t SdlStopPlatform() { return 0; }
