// Sprite.cpp: named animations in file order with a sorted name index, and the sprite record.
#include "sprite/Sprite.h"

#include <new>

#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteRecordReader.h"

Sprite::Sprite() : owner(nullptr) {}

Sprite::~Sprite()
{
    Clear();
}

bool Sprite::SetOwner(BitmapStore* cache) { return SetOwnerOnce(&owner, cache, animations); }

int32_t Sprite::LowerBound(const String& key) const
{
    int32_t lo = 0;
    int32_t hi = index.Count();
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (index[mid].name < key) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

bool Sprite::File(const String& upper, SpriteAnimation* animation)
{
    if (owner != nullptr) {
        animation->SetOwner(owner);
    }
    int32_t at = LowerBound(upper);
    if (at < index.Count() && index[at].name == upper) {
        return false;
    }
    // Both lists have room before any change (the name list holds the name already), so a failure
    // leaves the sprite as it was.
    if (!index.ReserveOneMore() || !animations.ReserveOneMore()) {
        return false;
    }
    IndexEntry* entry = index.InsertSlot(at);
    entry->name = upper;
    entry->animation = animation;
    animations.Append(animation);
    return true;
}

SpriteAnimation* Sprite::GetAnimation(const String& animationName) const
{
    String upper = animationName.ToUpper();
    int32_t at = LowerBound(upper);
    return at < index.Count() && index[at].name == upper ? index[at].animation : nullptr;
}

void Sprite::Clear()
{
    if (!name.IsEmpty()) {
        name.Clear();  // an empty name keeps its buffer: a fresh record reads without a spare one
    }
    index.Clear();
    names.Clear();
    animations.Clear();
}

bool Sprite::ReadFromStream(SpriteRecordReader& reader)
{
    Clear();
    int32_t count = 0;
    // Each animation takes at least its name's length and its layer count.
    if (!reader.ReadString(&name) || !reader.ReadCount(&count, 8)) {
        return false;
    }
    if (!names.Reserve(count) || !index.Reserve(count) || !animations.Reserve(count)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        // The name is read straight into the name list (reserved above) and upper-cased there; it
        // leaves the list again if its animation is not kept.
        String* animationName = names.InsertSlot(names.Count());
        if (!reader.ReadString(animationName)) {
            names.DropLast();
            return false;
        }
        animationName->MakeUpper();
        SpriteAnimation* animation = new (std::nothrow) SpriteAnimation();
        if (animation == nullptr) {
            names.DropLast();
            reader.Fail();
            return false;
        }
        animation->SetOwner(owner);
        animation->ReadFromStream(reader);
        if (reader.Failed() || !File(*animationName, animation)) {
            delete animation;  // a damaged record, or a name the sprite has already
            names.DropLast();
        }
        if (reader.Failed()) {
            return false;
        }
    }
    return true;
}
