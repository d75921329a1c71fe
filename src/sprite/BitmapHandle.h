// BitmapHandle.h: a counted reference to one bitmap of the world's surface cache, by upper-cased file path.
#pragma once

#include <cstdint>

#include "core/String.h"

class Surface;
class BitmapStore;
struct SurfaceRecord;

// Used by every sprite picture and by the loading scene for its logo.
class BitmapHandle {
public:
    BitmapHandle();   // unbound, holding nothing
    ~BitmapHandle();  // Release

    void Bind(BitmapStore* newCache) { cache = newCache; }   // the cache later acquires go through
    // Upper-cases the path and acquires it from the cache, releasing any bitmap held first.
    // False without a cache, when that release fails, or when the cache refuses the name.
    bool Acquire(const String& fullPath);
    // Gives the held bitmap back to the cache; true at once when nothing is held.
    bool Release();

    // The held bitmap, or null when nothing is held or its file failed to load (an empty surface).
    Surface* GetSurface() const;
    bool IsHolding() const { return holding != 0; }
    const String& GetName() const { return name; }  // upper case; empty when nothing is held

private:
    BitmapHandle(const BitmapHandle&) = delete;
    BitmapHandle& operator=(const BitmapHandle&) = delete;

    BitmapStore* cache;
    int32_t holding;
    SurfaceRecord* record;
    String name;
};
