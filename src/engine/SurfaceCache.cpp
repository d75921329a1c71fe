// SurfaceCache.cpp: sorted table of named bitmaps with use counts; a new bitmap is announced, then loaded.
#include "engine/SurfaceCache.h"

#include <new>

#include "gfx/Surface.h"

// Lets users of the same name share one surface. Acquire raises the count of an existing record or
// inserts a new one with a count of 1, and Release takes one use away. An entry, its record and
// its surface end together, either at the last Release or in Empty.
const float SurfaceCache::kProgressStep = 0.047619049f;

SurfaceCache::SurfaceCache() : progressListener(nullptr) {}

SurfaceCache::~SurfaceCache()
{
    Empty();
}

void SurfaceCache::DestroyRecord(SurfaceRecord* record)
{
    delete record->surface;
    delete record;
}

bool SurfaceCache::Acquire(const String& name, SurfaceRecord** recordOut)
{
    int32_t insertAt = 0;
    int32_t found = table.Search(name, &insertAt);
    if (found >= 0) {
        table.ValueAt(found)->useCount++;
        if (recordOut != nullptr) {
            *recordOut = table.ValueAt(found);
        }
        return true;
    }
    SurfaceRecord* record = new (std::nothrow) SurfaceRecord{1, nullptr};
    Surface* surface = new (std::nothrow) Surface();
    // Whichever step failed, both pointers are null or still owned here, and deleting null does
    // nothing.
    if (record == nullptr || surface == nullptr || !table.Insert(insertAt, name, record)) {
        delete surface;
        delete record;
        return false;
    }
    record->surface = surface;
    if (progressListener != nullptr) {
        // The count already includes the new entry, so the third bitmap reports 3 × 0.047619049,
        // about 0.143.
        progressListener->Progress(static_cast<float>(table.Count()) * kProgressStep);
    }
    // The entry is kept on failure with a count of 1, so a later Acquire of this name finds it and
    // returns true without another load.
    if (!surface->LoadFromBmp(name)) {
        return false;
    }
    if (recordOut != nullptr) {
        *recordOut = record;
    }
    return true;
}

bool SurfaceCache::Release(const String& name)
{
    int32_t found = table.Search(name, nullptr);
    if (found < 0) {
        return false;
    }
    SurfaceRecord* record = table.ValueAt(found);
    if (record->useCount < 2) {
        DestroyRecord(record);
        table.RemoveAt(found);
    } else {
        record->useCount--;
    }
    return true;
}

SurfaceRecord* SurfaceCache::Find(const String& name) const
{
    int32_t found = table.Search(name, nullptr);
    return found >= 0 ? table.ValueAt(found) : nullptr;
}

void SurfaceCache::Empty()
{
    // The records go first, because the table's entries hold the pointers needed to reach them.
    for (int32_t i = 0; i < table.Count(); i++) {
        DestroyRecord(table.ValueAt(i));
    }
    table.Clear();
}

SurfaceRecord* SurfaceCache::GetRecordAt(int32_t index) const
{
    return index >= 0 && index < table.Count() ? table.ValueAt(index) : nullptr;
}
