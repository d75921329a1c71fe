// SpriteAnimation.h: a stack of sprite layers played together; layer 0 is the front layer.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "sprite/SpriteList.h"

class Gf2D;
class SpriteObj;
class BitmapStore;
class SpriteRecordReader;

// Scenes keep plain pointers to the animations they show; the sprite owns them. Absent layers are
// skipped by every operation. Drawing, bounds and hit tests allocate nothing.
class SpriteAnimation {
public:
    SpriteAnimation();
    ~SpriteAnimation();  // Clear

    bool SetOwner(BitmapStore* cache);     // passed down to every layer; a set owner stays
    BitmapStore* GetOwner() const { return owner; }

    int32_t GetObjectCount() const { return layers.Count(); }
    SpriteObj* GetObject(int32_t index) const { return layers.Get(index); }  // null outside the range or absent

    // Draws every layer at origin and t, from the last layer to layer 0 (which ends on top).
    bool Draw(Gf2D* display, const Vector2& origin, float t) const;
    // The smallest box around every layer's bounds at t; false (and the all-zero Rect) when none has any.
    bool GetBounds(float t, Rect* out) const;
    // The first layer from layer 0 that is hit at `point`, or -1. Mode as SpritePicture::HitTest.
    int32_t HitTest(const Vector2& point, const Vector2& origin, float t, int32_t mode) const;
    // The largest layer duration; 0 without layers.
    float GetDuration() const;

    void Clear();                           // destroys every layer; keeps the owner
    // Reads an animation record (its layers); false when it is damaged.
    bool ReadFromStream(SpriteRecordReader& reader);

private:
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;

    OwnedList<SpriteObj> layers;
    BitmapStore* owner;
};
