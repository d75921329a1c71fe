// SpriteObj.cpp: key lookup with looping and linear interpolation, layer drawing and hit tests, layer records.
#include "sprite/SpriteObj.h"

#include <cmath>

#include "sprite/SpritePicture.h"
#include "sprite/SpriteRecordReader.h"

namespace {

// The key in force at t on a track of `keyCount` keys (-1 for none), with t reduced when looping.
int32_t FindKey(const ValueList<float>& times, int32_t keyCount, int32_t loop, float* t)
{
    if (keyCount <= 0 || times.Count() < keyCount) {
        return -1;
    }
    float duration = times[keyCount - 1];
    if (loop && duration != 0.0f) {
        // Truncated as a float, so huge times cannot overflow an integer on the way.
        *t = *t - std::trunc(*t / duration) * duration;
    }
    int32_t index = 0;
    while (index < keyCount && times[index] <= *t) {
        index++;
    }
    return index - 1;
}

// The key after `index` that interpolation heads for.
int32_t NextKey(int32_t index, int32_t keyCount, int32_t loop)
{
    if (index < keyCount - 1) {
        return index + 1;
    }
    return loop ? 0 : index;
}

// The value of a position or opacity track at t: the key in force, or with interpolation its blend
// toward the next key. False when no present key is in force.
template <typename T>
bool TrackValueAt(const ValueList<OptionalKey<T>>& keys, const ValueList<float>& times, int32_t loop,
                  int32_t interpolate, float t, T* out)
{
    int32_t count = keys.Count();
    int32_t i = FindKey(times, count, loop, &t);
    if (i < 0 || !keys[i].present) {
        return false;
    }
    *out = keys[i].value;
    if (interpolate) {
        int32_t j = NextKey(i, count, loop);
        float dt = times[j] - times[i];
        if (keys[j].present && dt != 0.0f) {
            *out = keys[i].value + (keys[j].value - keys[i].value) * ((t - times[i]) / dt);
        }
    }
    return true;
}

// A time list must have one entry per key of its track; anything else marks a damaged file.
bool ReadTimes(SpriteRecordReader& reader, ValueList<float>* times, int32_t keyCount)
{
    int32_t count = 0;
    if (!reader.ReadCount(&count, 4)) {
        return false;
    }
    if (count != keyCount || !times->Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        float time = 0.0f;
        if (!reader.ReadFloat(&time)) {
            return false;
        }
        times->Append(time);
    }
    return true;
}

bool ReadKeyValue(SpriteRecordReader& reader, Vector2* value)
{
    return reader.ReadFloat(&value->x) && reader.ReadFloat(&value->y);
}

bool ReadKeyValue(SpriteRecordReader& reader, float* value) { return reader.ReadFloat(value); }

// A position or opacity track: its keys, each present or absent, then their times.
template <typename T>
bool ReadTrack(SpriteRecordReader& reader, ValueList<OptionalKey<T>>* keys, ValueList<float>* times)
{
    int32_t count = 0;
    if (!reader.ReadCount(&count, 4) || !keys->Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        OptionalKey<T> key;
        int32_t present = 0;
        reader.ReadInt(&present);
        if (present) {
            key.present = true;
            ReadKeyValue(reader, &key.value);
        }
        if (reader.Failed()) {
            return false;
        }
        keys->Append(key);  // reserved above, cannot fail
    }
    return ReadTimes(reader, times, count);
}

}  // namespace

SpriteObj::SpriteObj()
    : loopPictures(0), loopPositions(0), interpolatePositions(0), loopAlphas(0), interpolateAlphas(0),
      owner(nullptr)
{
}

SpriteObj::~SpriteObj()
{
    Clear();
}

bool SpriteObj::SetOwner(BitmapStore* cache) { return SetOwnerOnce(&owner, cache, pictures); }

void SpriteObj::Clear()
{
    if (!name.IsEmpty()) {
        name.Clear();  // an empty name keeps its buffer: a fresh record reads without a spare one
    }
    pictures.Clear();
    pictureTimes.Clear();
    positions.Clear();
    positionTimes.Clear();
    alphas.Clear();
    alphaTimes.Clear();
    loopPictures = 0;
    loopPositions = 0;
    interpolatePositions = 0;
    loopAlphas = 0;
    interpolateAlphas = 0;
}

SpritePicture* SpriteObj::GetPictureAt(float t) const
{
    int32_t i = FindKey(pictureTimes, pictures.Count(), loopPictures, &t);
    return i >= 0 ? pictures.Get(i) : nullptr;
}

bool SpriteObj::GetPositionAt(float t, Vector2* out) const
{
    return TrackValueAt(positions, positionTimes, loopPositions, interpolatePositions, t, out);
}

bool SpriteObj::GetAlphaAt(float t, float* out) const
{
    return TrackValueAt(alphas, alphaTimes, loopAlphas, interpolateAlphas, t, out);
}

float SpriteObj::GetDuration() const
{
    float duration = 0.0f;
    const ValueList<float>* tracks[3] = {&pictureTimes, &positionTimes, &alphaTimes};
    for (const ValueList<float>* times : tracks) {
        if (times->Count() > 0 && (*times)[times->Count() - 1] > duration) {
            duration = (*times)[times->Count() - 1];
        }
    }
    return duration;
}

bool SpriteObj::Draw(Gf2D* display, const Vector2& origin, float t) const
{
    SpritePicture* picture = GetPictureAt(t);
    if (picture == nullptr) {
        return false;
    }
    float alpha = 0.0f;
    bool alphaPresent = GetAlphaAt(t, &alpha);
    Vector2 position;
    if (!GetPositionAt(t, &position)) {
        return false;
    }
    return picture->Draw(display, position + origin, alphaPresent ? 1 : 0, alpha);
}

bool SpriteObj::GetBounds(float t, Rect* out) const
{
    SpritePicture* picture = GetPictureAt(t);
    Vector2 position;
    int32_t width = 0;
    int32_t height = 0;
    if (picture == nullptr || !GetPositionAt(t, &position) || !picture->GetSize(&width, &height)) {
        return false;
    }
    out->left = RoundToPixel(position.x);
    out->top = RoundToPixel(position.y);
    out->right = out->left + width - 1;
    out->bottom = out->top + height - 1;
    return true;
}

bool SpriteObj::HitTest(const Vector2& point, const Vector2& origin, float t, int32_t mode) const
{
    SpritePicture* picture = GetPictureAt(t);
    Vector2 position;
    if (picture == nullptr || !GetPositionAt(t, &position)) {
        return false;
    }
    return picture->HitTest(point - (position + origin), mode);
}

bool SpriteObj::ReadFromStream(SpriteRecordReader& reader)
{
    Clear();
    if (!reader.ReadString(&name) || !ReadRecordList(reader, &pictures, owner) ||
        !ReadTimes(reader, &pictureTimes, pictures.Count()) || !ReadTrack(reader, &positions, &positionTimes) ||
        !ReadTrack(reader, &alphas, &alphaTimes)) {
        return false;
    }
    int32_t* flags[5] = {&loopPictures, &loopPositions, &interpolatePositions, &loopAlphas, &interpolateAlphas};
    for (int32_t* flag : flags) {
        int32_t value = 0;
        if (!reader.ReadInt(&value)) {
            return false;
        }
        *flag = value != 0 ? 1 : 0;
    }
    return true;
}
