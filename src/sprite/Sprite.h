// Sprite.h: a named set of named animations, found by upper-cased name through a sorted index.
#pragma once

#include <cstdint>
#include <utility>

#include "core/String.h"
#include "sprite/SpriteList.h"

class SpriteAnimation;
class BitmapStore;
class SpriteRecordReader;

class Sprite {
public:
    Sprite();
    ~Sprite();  // Clear

    bool SetOwner(BitmapStore* cache);     // passed down to every animation; a set owner stays
    BitmapStore* GetOwner() const { return owner; }

    // The animation of that name (upper-cased first), or null.
    SpriteAnimation* GetAnimation(const String& animationName) const;

    int32_t GetAnimationCount() const { return animations.Count(); }
    SpriteAnimation* GetAnimationAt(int32_t at) const { return animations.Get(at); }  // file order
    const String& GetAnimationName(int32_t at) const { return names[at]; }  // caller keeps `at` in range

    const String& GetName() const { return name; }  // as stored, not upper-cased
    void SetName(const String& newName) { name = newName; }

    void Clear();                           // destroys every animation; empties the name; keeps the owner
    // Reads a sprite record: its name and its named animations; false when it is damaged.
    bool ReadFromStream(SpriteRecordReader& reader);

private:
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    struct IndexEntry {
        String name;
        SpriteAnimation* animation = nullptr;
        friend void swap(IndexEntry& a, IndexEntry& b)
        {
            a.name.Swap(b.name);
            std::swap(a.animation, b.animation);
        }
    };

    // First index entry whose name is not less than `key` (the sorted place of a new name goes after
    // equal ones, but names are unique).
    int32_t LowerBound(const String& key) const;
    // Files the animation under its name, upper-cased and already last in the name list, giving it the
    // sprite's owner. False when the name is taken or there is no memory: the index is unchanged and
    // the caller destroys the animation.
    bool File(const String& upper, SpriteAnimation* animation);

    String name;
    ValueList<IndexEntry> index;
    OwnedList<SpriteAnimation> animations;
    ValueList<String> names;
    BitmapStore* owner;
};
