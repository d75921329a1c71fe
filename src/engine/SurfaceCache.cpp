// SurfaceCache.cpp: sorted table of named bitmaps with use counts; a new bitmap is announced, then loaded.
#include "engine/SurfaceCache.h"

#include <new>

#include "gfx/Surface.h"

const float SurfaceCache::kProgressStep = 0.047619049f;

SurfaceCache::SurfaceCache() : table(nullptr), count(0), capacity(0), progressListener(nullptr) {}

SurfaceCache::~SurfaceCache()
{
    Empty();
}

// Narrows [lo, hi] by halves the way every name table of the game is searched; an equal name at mid
// ends the search at once, otherwise lo and hi are tested last and the sorted place is lo, hi or hi + 1.
int32_t SurfaceCache::Search(const String& name, int32_t* insertAt) const
{
    *insertAt = 0;
    if (count == 0) {
        return -1;
    }
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (table[mid]->name == name) {
            return mid;
        }
        if (name < table[mid]->name) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    if (table[lo]->name == name) {
        return lo;
    }
    if (table[hi]->name == name) {
        return hi;
    }
    if (name < table[lo]->name) {
        *insertAt = lo;
    } else if (name < table[hi]->name) {
        *insertAt = hi;
    } else {
        *insertAt = hi + 1;
    }
    return -1;
}

bool SurfaceCache::Grow()
{
    int32_t newCapacity = 2 * capacity + 1;
    Entry** grown = new (std::nothrow) Entry*[newCapacity];
    if (grown == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        grown[i] = table[i];
    }
    delete[] table;
    table = grown;
    capacity = newCapacity;
    return true;
}

bool SurfaceCache::Insert(int32_t position, Entry* entry)
{
    if (count == capacity && !Grow()) {
        return false;
    }
    for (int32_t i = count; i > position; i--) {
        table[i] = table[i - 1];
    }
    table[position] = entry;
    count++;
    return true;
}

void SurfaceCache::RemoveAt(int32_t index)
{
    delete table[index];
    for (int32_t i = index; i + 1 < count; i++) {
        table[i] = table[i + 1];
    }
    count--;
}

void SurfaceCache::DestroyRecord(SurfaceRecord* record)
{
    delete record->surface;
    delete record;
}

bool SurfaceCache::Acquire(const String& name)
{
    int32_t insertAt = 0;
    int32_t found = Search(name, &insertAt);
    if (found >= 0) {
        table[found]->record->useCount++;
        return true;
    }
    SurfaceRecord* record = new (std::nothrow) SurfaceRecord{1, nullptr};
    Surface* surface = new (std::nothrow) Surface();
    Entry* entry = new (std::nothrow) Entry{name, record};
    if (record == nullptr || surface == nullptr || entry == nullptr || !Insert(insertAt, entry)) {
        delete entry;
        delete surface;
        delete record;
        return false;
    }
    record->surface = surface;
    if (progressListener != nullptr) {
        progressListener->Progress(static_cast<float>(count) * kProgressStep);
    }
    return surface->LoadFromBmp(name);
}

bool SurfaceCache::Release(const String& name)
{
    int32_t insertAt = 0;
    int32_t found = Search(name, &insertAt);
    if (found < 0) {
        return false;
    }
    SurfaceRecord* record = table[found]->record;
    if (record->useCount < 2) {
        DestroyRecord(record);
        RemoveAt(found);
    } else {
        record->useCount--;
    }
    return true;
}

SurfaceRecord* SurfaceCache::Find(const String& name) const
{
    int32_t insertAt = 0;
    int32_t found = Search(name, &insertAt);
    return found >= 0 ? table[found]->record : nullptr;
}

void SurfaceCache::Empty()
{
    for (int32_t i = 0; i < count; i++) {
        DestroyRecord(table[i]->record);
        delete table[i];
    }
    delete[] table;
    table = nullptr;
    count = 0;
    capacity = 0;
}

const String& SurfaceCache::GetNameAt(int32_t index) const
{
    return table[index]->name;
}

SurfaceRecord* SurfaceCache::GetRecordAt(int32_t index) const
{
    return index >= 0 && index < count ? table[index]->record : nullptr;
}
