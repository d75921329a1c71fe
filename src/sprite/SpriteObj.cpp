// SpriteObj.cpp: key lookup with looping and linear interpolation, layer drawing and hit tests, layer records.
#include "sprite/SpriteObj.h"

#include <cmath>
#include <new>

#include "sprite/SpritePicture.h"
#include "sprite/SpriteRecordReader.h"

SpriteObj::SpriteObj()
    : loopPictures(0), loopPositions(0), interpolatePositions(0), loopAlphas(0), interpolateAlphas(0),
      owner(nullptr)
{
}

SpriteObj::~SpriteObj()
{
    Clear();
}

bool SpriteObj::SetOwner(SurfaceCache* cache)
{
    if (cache == nullptr) {
        return false;
    }
    if (owner != nullptr) {
        return true;
    }
    owner = cache;
    for (int32_t i = 0; i < pictures.Count(); i++) {
        if (pictures.Get(i) != nullptr) {
            pictures.Get(i)->SetOwner(cache);
        }
    }
    return true;
}

void SpriteObj::Clear()
{
    name.Clear();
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

int32_t SpriteObj::FindKey(const ValueList<float>& times, int32_t keyCount, int32_t loop, float* t)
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

int32_t SpriteObj::NextKey(int32_t index, int32_t keyCount, int32_t loop)
{
    if (index < keyCount - 1) {
        return index + 1;
    }
    return loop ? 0 : index;
}

SpritePicture* SpriteObj::GetPictureAt(float t) const
{
    int32_t i = FindKey(pictureTimes, pictures.Count(), loopPictures, &t);
    return i >= 0 ? pictures.Get(i) : nullptr;
}

bool SpriteObj::GetPositionAt(float t, Vector2* out) const
{
    int32_t count = positions.Count();
    int32_t i = FindKey(positionTimes, count, loopPositions, &t);
    if (i < 0 || !positions[i].present) {
        return false;
    }
    *out = positions[i].value;
    if (interpolatePositions) {
        int32_t j = NextKey(i, count, loopPositions);
        float dt = positionTimes[j] - positionTimes[i];
        if (positions[j].present && dt != 0.0f) {
            *out = positions[i].value + (positions[j].value - positions[i].value) * ((t - positionTimes[i]) / dt);
        }
    }
    return true;
}

bool SpriteObj::GetAlphaAt(float t, float* out) const
{
    int32_t count = alphas.Count();
    int32_t i = FindKey(alphaTimes, count, loopAlphas, &t);
    if (i < 0 || !alphas[i].present) {
        return false;
    }
    *out = alphas[i].value;
    if (interpolateAlphas) {
        int32_t j = NextKey(i, count, loopAlphas);
        float dt = alphaTimes[j] - alphaTimes[i];
        if (alphas[j].present && dt != 0.0f) {
            *out = alphas[i].value + ((t - alphaTimes[i]) / dt) * (alphas[j].value - alphas[i].value);
        }
    }
    return true;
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

// A time list must have one entry per key of its track; anything else marks a damaged file.
bool SpriteObj::ReadTimes(SpriteRecordReader& reader, ValueList<float>* times, int32_t keyCount)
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

bool SpriteObj::ReadPictures(SpriteRecordReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadCount(&count, 4) || !pictures.Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t present = 0;
        if (!reader.ReadInt(&present)) {
            return false;
        }
        SpritePicture* picture = nullptr;
        if (present) {
            picture = new (std::nothrow) SpritePicture();
            if (picture == nullptr) {
                reader.Fail();
                return false;
            }
            picture->SetOwner(owner);
            picture->ReadFromStream(reader);  // a bitmap that did not load leaves the picture empty
        }
        pictures.Append(picture);  // reserved above, cannot fail
        if (reader.Failed()) {
            return false;
        }
    }
    return ReadTimes(reader, &pictureTimes, count);
}

bool SpriteObj::ReadPositions(SpriteRecordReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadCount(&count, 4) || !positions.Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        OptionalKey<Vector2> key;
        int32_t present = 0;
        reader.ReadInt(&present);
        if (present) {
            key.present = true;
            reader.ReadFloat(&key.value.x);
            reader.ReadFloat(&key.value.y);
        }
        if (reader.Failed()) {
            return false;
        }
        positions.Append(key);
    }
    return ReadTimes(reader, &positionTimes, count);
}

bool SpriteObj::ReadAlphas(SpriteRecordReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadCount(&count, 4) || !alphas.Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        OptionalKey<float> key;
        int32_t present = 0;
        reader.ReadInt(&present);
        if (present) {
            key.present = true;
            reader.ReadFloat(&key.value);
        }
        if (reader.Failed()) {
            return false;
        }
        alphas.Append(key);
    }
    return ReadTimes(reader, &alphaTimes, count);
}

bool SpriteObj::ReadFromStream(SpriteRecordReader& reader)
{
    Clear();
    if (!reader.ReadString(&name) || !ReadPictures(reader) || !ReadPositions(reader) || !ReadAlphas(reader)) {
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
