// BitmapLoader.h: reading the standard bitmap form (16-bit as stored, 24- and 32-bit converted) and the
// packed palette form into pixel memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Platform.h"

// Pixel memory starts on a 64-byte boundary, so whole rows meet the wide vectors on cache-line
// boundaries instead of splitting half of them; a large block arrives with its pages present, since
// it is written whole at once. Null when there is no memory; freed with the size it was asked for.
inline uint8_t* AllocatePixelMemory(size_t bytes) { return static_cast<uint8_t*>(PlatAllocatePixels(bytes)); }

inline void FreePixelMemory(uint8_t* pixels, size_t bytes) { PlatFreePixels(pixels, bytes); }

// Pixel memory read from a file, rows bottom-up, pitch 2 * width rounded up to a multiple of 4.
struct LoadedBitmap {
    uint8_t* pixels = nullptr;  // from AllocatePixelMemory; the caller takes it over
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Reads a bitmap file by game path. False, with nothing allocated, when the file is missing, truncated,
// of non-positive or absurd size, or a packed stream breaks its rules; a standard form it cannot
// show (palette, run-length, JPEG or PNG data) is refused with a log line naming it. Called by
// Surface::LoadFromBmp.
bool LoadBitmapFile(const char* path, LoadedBitmap* out);

// Decodes a packed index stream of m bytes into exactly n indices. False when a command runs past the
// stream, a back-reference reaches before the first index, or the output is not exactly n bytes long.
bool DecodePackedStream(const uint8_t* stream, int64_t m, uint8_t* out, int64_t n);
