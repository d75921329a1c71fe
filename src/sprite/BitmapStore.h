// BitmapStore.h: where sprite pictures take their bitmaps from: shared by file name and counted by use.
#pragma once

#include "core/String.h"

class Surface;

// One stored bitmap. A bitmap handle keeps a pointer to it while it holds the name.
struct SurfaceRecord {
    int32_t useCount;
    Surface* surface;  // owned by the store; empty (never null) when the bitmap failed to load
};

// The pictures' view of the world's surface cache (engine/), which implements it. Names are full
// bitmap paths, upper-cased by the bitmap handles and compared exactly.
class BitmapStore {
public:
    virtual ~BitmapStore() {}
    // One more user of the named bitmap, loading it on first use. True if stored already or loaded
    // now; a failed load stays stored with an empty surface. `record` (if not null) receives the entry.
    virtual bool Acquire(const String& name, SurfaceRecord** record) = 0;
    // One user less; the last one's release destroys the bitmap. False if not stored.
    virtual bool Release(const String& name) = 0;
};
