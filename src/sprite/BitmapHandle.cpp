// BitmapHandle.cpp: acquiring and releasing one cached bitmap under its upper-cased path.
#include "sprite/BitmapHandle.h"

#include "sprite/BitmapStore.h"
#include "gfx/Surface.h"

BitmapHandle::BitmapHandle() : cache(nullptr), holding(0), record(nullptr) {}

BitmapHandle::~BitmapHandle()
{
    Release();
}

bool BitmapHandle::Acquire(const String& fullPath)
{
    if (holding && !Release()) {
        return false;
    }
    if (cache == nullptr) {
        return false;
    }
    // Upper-cased once, in the name the handle keeps.
    name = fullPath;
    name.MakeUpper();
    if (!cache->Acquire(name, &record)) {
        name.Clear();
        return false;
    }
    holding = 1;
    return true;
}

bool BitmapHandle::Release()
{
    if (!holding) {
        return true;
    }
    // A refused release means the cache no longer has the entry (it was emptied): the record is gone
    // either way, so the handle lets go of it and only reports the refusal.
    bool released = cache != nullptr && cache->Release(name);
    record = nullptr;
    name.Clear();
    holding = 0;
    return released;
}

Surface* BitmapHandle::GetSurface() const
{
    if (!holding || record == nullptr || record->surface == nullptr || record->surface->IsEmpty()) {
        return nullptr;
    }
    return record->surface;
}
