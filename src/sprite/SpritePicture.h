// SpritePicture.h: one sprite image: a whole cached bitmap or a region of it, with an optional colour key.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"

class BitmapHandle;
class Gf2D;
class Surface;
class BitmapStore;
class SpriteRecordReader;

// Does not own its bitmap: it holds a handle into the owner's surface cache. A picture whose bitmap
// failed to load has no surface and is then drawn, measured and hit-tested as an absent one.
class SpritePicture {
public:
    SpritePicture();   // no owner, no image
    ~SpritePicture();  // Release

    // Sets the cache if none is set yet and binds a handle that holds nothing; a set owner stays.
    // False for a null cache.
    bool SetOwner(BitmapStore* cache);
    BitmapStore* GetOwner() const { return owner; }

    // Gives the bitmap back, destroys the handle and the region, key and keyed to 0, name emptied.
    void Release();
    // Uses only `area` of the bitmap, cut to the bitmap's bounds so nothing outside it is ever read;
    // an area that misses the bitmap entirely leaves the picture without an image. Needs an image.
    bool SetRegion(const Rect& area);
    void SetKey(Color newKey, int32_t newKeyed) { key = newKey; keyed = newKeyed ? 1 : 0; }

    // Copies the picture (or its region) with its top-left on the rounded position; keyed and blended
    // as stored and as asked. False and nothing drawn without a surface.
    bool Draw(Gf2D* display, const Vector2& position, int32_t alphaFlag, float alpha) const;
    // Mode 1: inside the picture's box; 2: inside and not the key colour; 0: like 2 when keyed, else 1.
    bool HitTest(const Vector2& local, int32_t mode) const;
    // The region's size, or the surface's; false (0 x 0) without a surface.
    bool GetSize(int32_t* width, int32_t* height) const;

    // Reads a picture record: bitmap name (relative to the program folder), key, keyed, region.
    // False when the bitmap did not load (logged; the picture then keeps nothing) or the record is damaged.
    bool ReadFromStream(SpriteRecordReader& reader);

    const String& GetName() const { return name; }
    Surface* GetSurface() const;     // null when there is no usable bitmap
    Color GetKey() const { return key; }
    int32_t GetKeyed() const { return keyed; }
    const Rect* GetRegion() const { return region; }  // null: the whole bitmap

private:
    SpritePicture(const SpritePicture&) = delete;
    SpritePicture& operator=(const SpritePicture&) = delete;

    // A new handle acquires the bitmap the name gives; released again on failure.
    bool AcquireImage();

    String name;
    BitmapHandle* bitmap;
    Color key;
    int32_t keyed;
    Rect* region;
    BitmapStore* owner;
};
