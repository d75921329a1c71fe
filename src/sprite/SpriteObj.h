// SpriteObj.h: one animated sprite layer: picture, position and opacity key tracks over time.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "sprite/SpriteList.h"

class Gf2D;
class SpritePicture;
class BitmapStore;
class SpriteRecordReader;

// Each track holds keys with ascending times; a looping track repeats over its duration (its last key's
// time), an interpolated one blends linearly toward the next key. Keeps no clock: callers pass t.
// Nothing here allocates except reading and clearing.
class SpriteObj {
public:
    SpriteObj();
    ~SpriteObj();  // Clear

    bool SetOwner(BitmapStore* cache);         // passed down to every picture; a set owner stays
    BitmapStore* GetOwner() const { return owner; }

    SpritePicture* GetPictureAt(float t) const;          // the picture key in force at t, or null
    bool GetPositionAt(float t, Vector2* out) const;     // false: no position at t
    bool GetAlphaAt(float t, float* out) const;          // false: no opacity at t (drawn opaque)
    float GetDuration() const;                           // largest of the three tracks' last key times

    // Draws the picture at t with its top-left on position + origin. False when nothing was drawn.
    bool Draw(Gf2D* display, const Vector2& origin, float t) const;
    // The picture's box at the rounded position at t, without any origin; false without picture or position.
    bool GetBounds(float t, Rect* out) const;
    // Whether the picture at t, placed at position + origin, is hit at `point` (modes as SpritePicture).
    bool HitTest(const Vector2& point, const Vector2& origin, float t, int32_t mode) const;

    // Destroys every key, empties the name, flags to 0; keeps the owner.
    void Clear();
    // Reads a layer record; false when it is damaged (key and time counts differ, counts too large).
    bool ReadFromStream(SpriteRecordReader& reader);

    const String& GetName() const { return name; }
    int32_t GetPictureCount() const { return pictures.Count(); }
    SpritePicture* GetPicture(int32_t index) const { return pictures.Get(index); }  // null if absent
    int32_t GetPositionCount() const { return positions.Count(); }
    int32_t GetAlphaCount() const { return alphas.Count(); }
    int32_t GetLoopPictures() const { return loopPictures; }
    int32_t GetLoopPositions() const { return loopPositions; }
    int32_t GetInterpolatePositions() const { return interpolatePositions; }
    int32_t GetLoopAlphas() const { return loopAlphas; }
    int32_t GetInterpolateAlphas() const { return interpolateAlphas; }

private:
    SpriteObj(const SpriteObj&) = delete;
    SpriteObj& operator=(const SpriteObj&) = delete;

    String name;
    OwnedList<SpritePicture> pictures;
    ValueList<float> pictureTimes;
    ValueList<OptionalKey<Vector2>> positions;
    ValueList<float> positionTimes;
    ValueList<OptionalKey<float>> alphas;
    ValueList<float> alphaTimes;
    int32_t loopPictures;
    int32_t loopPositions;
    int32_t interpolatePositions;
    int32_t loopAlphas;
    int32_t interpolateAlphas;
    BitmapStore* owner;
};
