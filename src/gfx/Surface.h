// Surface.h: 16-bit 5-6-5 image in memory with rows stored bottom-up, created empty or loaded from bitmap files.
#pragma once

#include <cstdint>

#include "core/String.h"

class GraphicsContext;

// Pixel (x, y), counted from the top-left, is the 16-bit value at byte offset
// pitch * (height - 1 - y) + 2 * x of the pixel memory. Owns its pixels and its drawing context.
class Surface {
public:
    Surface();   // empty: no pixels, all sizes 0
    ~Surface();  // Release

    // Allocates width x height pixels (not cleared) with pitch 2 * width; logs and leaves the surface empty
    // on failure (negative or absurd sizes, no memory). Called by the display, text pages, tests.
    bool Create(int32_t width, int32_t height);
    // Loads a standard 16-bit bitmap or the packed palette form from a full game path; on any damage
    // logs "Error : Create Bitmap failed at Surface::LoadFromBmp(<name>)" and leaves the surface empty.
    bool LoadFromBmp(const String& fileName);
    // Destroys the context and frees the pixels; harmless on an empty surface.
    void Release();

    // The pixel at column x of row y from the top; the caller keeps 0 <= x < width, 0 <= y < height.
    uint16_t GetPixel(int32_t x, int32_t y) const { return RowPixels(y)[x]; }

    // Replaces any context with a new one drawing into this surface; logs and returns false on failure.
    bool CreateGC();
    GraphicsContext* GetGC() const { return context; }  // null before CreateGC

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t Pitch() const { return pitch; }            // bytes from one row in memory to the next
    uint8_t* Pixels() { return pixels; }               // first byte of memory (the bottom row); null when empty
    const uint8_t* Pixels() const { return pixels; }
    bool IsEmpty() const { return pixels == nullptr; }

    // First pixel of row y counted from the top (rows are stored bottom-up).
    uint16_t* RowPixels(int32_t y) { return reinterpret_cast<uint16_t*>(pixels + RowOffset(y)); }
    const uint16_t* RowPixels(int32_t y) const { return reinterpret_cast<const uint16_t*>(pixels + RowOffset(y)); }

    static const int32_t kMaxFileSide = 4096;   // larger bitmap files are refused as damaged
    static const int32_t kMaxSide = 16384;      // Create refuses larger sides, and more than 4096 x 4096 pixels

private:
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    intptr_t RowOffset(int32_t y) const { return static_cast<intptr_t>(pitch) * (height - 1 - y); }

    uint8_t* pixels;
    int32_t pitch;
    int32_t width;
    int32_t height;
    GraphicsContext* context;
};
