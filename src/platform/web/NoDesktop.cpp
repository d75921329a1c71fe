// NoDesktop.cpp: the WebAssembly build of the command-line game has no desktop window (it runs headless) and no libcurl.
#include "platform/sdl/SdlPlatform.h"
#include "platform/net/CurlHttpClient.h"

#include <cstdio>

bool SdlStartPlatform(const SdlOptions&)
{
    std::fprintf(stderr, "velmarine: this build has no window; run it with --headless --script FILE\n");
    return false;
}

int32_t SdlStopPlatform() { return 0; }

// Nor libcurl: with no client made, a "Data\Online.cfg" is said in the log and the game plays offline.
HttpClient* CreateCurlHttpClient() { return nullptr; }
