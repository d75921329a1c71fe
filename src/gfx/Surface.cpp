// Surface.cpp: 16-bit 5-6-5 image in memory, created empty or loaded from bitmap files.
#include "gfx/Surface.h"

#include <new>

#include "core/Log.h"
#include "gfx/BitmapLoader.h"
#include "gfx/GraphicsContext.h"

namespace {

// Counted in pixels: 16384 x 1024 just reaches this limit, while 16384 x 1025 is refused although
// both sides are allowed.
const int64_t kMaxArea = int64_t(4096) * 4096;

}  // namespace

Surface::Surface() : pixels(nullptr), pitch(0), width(0), height(0), context(nullptr) {}

Surface::~Surface() { Release(); }

bool Surface::Create(int32_t w, int32_t h)
{
    Release();
    // The side limits also keep 2 * w within 32 bits, at most 32768; the area is multiplied in 64
    // bits so that it cannot wrap before the comparison.
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxArea) {
        WriteLog("Error : Create Bitmap failed at Surface::Create");
        return false;
    }
    uint8_t* memory = AllocatePixelMemory(static_cast<size_t>(2 * w) * h);
    if (!memory) {
        WriteLog("Error : Create Bitmap failed at Surface::Create");
        return false;
    }
    pixels = memory;
    pitch = 2 * w;
    width = w;
    height = h;
    return true;
}

bool Surface::LoadFromBmp(const String& fileName)
{
    Release();
    LoadedBitmap loaded;
    if (!LoadBitmapFile(fileName.CStr(), &loaded)) {
        WriteLog(String("Error : Create Bitmap failed at Surface::LoadFromBmp(") + fileName + ")");
        return false;
    }
    // The surface takes over the loader's memory here; Release later frees it as pitch * height
    // bytes.
    pixels = loaded.pixels;
    pitch = loaded.pitch;
    width = loaded.width;
    height = loaded.height;
    return true;
}

void Surface::Release()
{
    delete context;
    context = nullptr;
    // The byte count is rebuilt from pitch and height, so the memory must be freed before those
    // fields are cleared.
    FreePixelMemory(pixels, static_cast<size_t>(pitch) * height);
    pixels = nullptr;
    pitch = 0;
    width = 0;
    height = 0;
}

bool Surface::CreateGC()
{
    // The old context goes first, so a failed allocation leaves none. Create and LoadFromBmp also
    // drop it through Release, so call this after them.
    delete context;
    context = new (std::nothrow) GraphicsContext(this);
    if (!context) {
        WriteLog("Error : Create GC failed in Surface::CreateGC");
        return false;
    }
    return true;
}
