// SpriteAnimation.cpp: drawing back to front, bounds, hit tests front to back, and the animation record.
#include "sprite/SpriteAnimation.h"

#include "sprite/SpriteObj.h"
#include "sprite/SpriteRecordReader.h"

// Treats a stack of layers as one picture at a time t that the caller supplies. List order is
// depth order: drawing walks it backwards and hit tests walk it forwards, so the index reported is
// that of the frontmost layer hit. The owner outlives Clear, so ReadFromStream can hand it on with
// the new layers.
SpriteAnimation::SpriteAnimation() : owner(nullptr) {}

SpriteAnimation::~SpriteAnimation()
{
    Clear();
}

bool SpriteAnimation::SetOwner(BitmapStore* cache) { return SetOwnerOnce(&owner, cache, layers); }

bool SpriteAnimation::Draw(Gf2D* display, const Vector2& origin, float t) const
{
    for (int32_t i = layers.Count() - 1; i >= 0; i--) {
        if (layers.Get(i) != nullptr) {
            layers.Get(i)->Draw(display, origin, t);
        }
    }
    // The layers' own results are dropped: one without a picture or position at t does not stop
    // those in front of it.
    return true;
}

// Layer boxes carry no origin, so a caller adds its own to place the result on screen.
bool SpriteAnimation::GetBounds(float t, Rect* out) const
{
    *out = Rect();
    bool any = false;
    for (int32_t i = 0; i < layers.Count(); i++) {
        Rect box;
        if (layers.Get(i) == nullptr || !layers.Get(i)->GetBounds(t, &box)) {
            continue;
        }
        // The first box is copied, not merged, because the all-zero start would pull the union
        // toward 0: a lone box from 10 to 20 would come out as 0 to 20.
        if (!any) {
            *out = box;
            any = true;
            continue;
        }
        out->left = box.left < out->left ? box.left : out->left;
        out->top = box.top < out->top ? box.top : out->top;
        out->right = box.right > out->right ? box.right : out->right;
        out->bottom = box.bottom > out->bottom ? box.bottom : out->bottom;
    }
    return any;
}

int32_t SpriteAnimation::HitTest(const Vector2& point, const Vector2& origin, float t, int32_t mode) const
{
    for (int32_t i = 0; i < layers.Count(); i++) {
        if (layers.Get(i) != nullptr && layers.Get(i)->HitTest(point, origin, t, mode)) {
            return i;
        }
    }
    return -1;
}

float SpriteAnimation::GetDuration() const
{
    float duration = 0.0f;
    for (int32_t i = 0; i < layers.Count(); i++) {
        if (layers.Get(i) != nullptr && layers.Get(i)->GetDuration() > duration) {
            duration = layers.Get(i)->GetDuration();
        }
    }
    return duration;
}

void SpriteAnimation::Clear()
{
    layers.Clear();
}

bool SpriteAnimation::ReadFromStream(SpriteRecordReader& reader)
{
    Clear();
    return ReadRecordList(reader, &layers, owner);
}
