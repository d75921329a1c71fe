// SurfaceCache.h: the world's bitmaps, loaded once per file name and counted by use, with load progress reports.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "engine/NameTable.h"
#include "sprite/BitmapStore.h"

class Surface;

// Told of every bitmap the cache adds. The loading scene is the only one; it draws a progress frame.
class ProgressListener {
public:
    virtual ~ProgressListener() {}
    // fraction = n * 0.047619049f (1/21), n being the number of entries after the new one was added.
    virtual void Progress(float fraction) = 0;
};

// Names are full bitmap paths; the callers (bitmap handles) upper-case them, the cache compares exactly.
// The table is sorted by String less-than and searched by binary search.
class SurfaceCache : public BitmapStore {
public:
    static const float kProgressStep;  // 0.047619049f, the 32-bit float 0x3D430C31

    SurfaceCache();            // empty, no listener
    ~SurfaceCache() override;  // Empty

    // One more user of the named bitmap, loading it on first use (and then telling the listener).
    // True if it was cached already or loaded now; a failed load stays cached with an empty surface.
    // `record` (if given) receives the entry's record when true, sparing the handle a second search.
    bool Acquire(const String& name, SurfaceRecord** record = nullptr) override;
    // One user less; the last one's release destroys the surface and its entry. False if not cached.
    bool Release(const String& name) override;
    // The record of that name, or null.
    SurfaceRecord* Find(const String& name) const;
    // Destroys every entry, record and surface and frees the table; the cache stays usable.
    // Called by the world's destructor before anything else.
    void Empty();

    // Set by the loading scene around the collection load, cleared (null) right after.
    void SetProgressListener(ProgressListener* listener) { progressListener = listener; }
    ProgressListener* GetProgressListener() const { return progressListener; }

    int32_t GetCount() const { return table.Count(); }
    int32_t GetCapacity() const { return table.Capacity(); }
    const String& GetNameAt(int32_t index) const { return table.NameAt(index); }  // caller keeps index in range
    SurfaceRecord* GetRecordAt(int32_t index) const; // in table order; null out of range (tests, tools)

private:
    SurfaceCache(const SurfaceCache&) = delete;
    SurfaceCache& operator=(const SurfaceCache&) = delete;

    static void DestroyRecord(SurfaceRecord* record);

    NameTable<SurfaceRecord> table;  // owns the records (and their surfaces) through their entries
    ProgressListener* progressListener;
};
