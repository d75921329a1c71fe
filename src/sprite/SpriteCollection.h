// SpriteCollection.h: every named sprite of the program, loaded from the sprite collection file.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "sprite/SpriteList.h"

class Sprite;
class SpriteAnimation;
class BitmapStore;
class SpriteRecordReader;

// Owned by the world and filled once by the loading scene, after SetOwner(the world's surface cache).
class SpriteCollection {
public:
    SpriteCollection();
    ~SpriteCollection();  // Clear

    bool SetOwner(BitmapStore* cache);     // passed down to every sprite; a set owner stays; null fails
    BitmapStore* GetOwner() const { return owner; }

    int32_t GetSpriteCount() const { return sprites.Count(); }
    Sprite* GetSprite(int32_t index) const { return sprites.Get(index); }  // null outside the range or absent
    // Upper-cases the query and compares it with the stored names in order; the first index, or -1.
    int32_t FindSprite(const String& spriteName) const;
    Sprite* GetSprite(const String& spriteName) const;  // null when FindSprite finds nothing
    // The named animation of the named sprite, or null when either is missing. Called by scenes at Load.
    SpriteAnimation* GetAnimation(const String& spriteName, const String& animationName) const;

    void Clear();                           // destroys every sprite; keeps the owner

    // Reads the file (header, version, records). Every refusal logs one line naming the path: a file
    // that does not open or has a bad header or version leaves the collection unchanged; damaged
    // records (ending early, inconsistent or impossible counts) leave it empty. True when it was read.
    bool LoadFromFile(const String& path);
    // Why the last LoadFromFile refused the file, in words that follow its name ("ends early (a record
    // at byte 4980 reaches past its end at byte 5000)"); empty after a load that succeeded.
    const String& GetLoadError() const { return loadError; }
    // Reads the collection record; false when it is damaged.
    bool ReadFromStream(SpriteRecordReader& reader);

    static const char* const kMagic;        // "QUENTAX_SPRITECOLLECTION"
    static constexpr int32_t kMagicLength = 24;
    static constexpr int32_t kVersion = 1;

private:
    SpriteCollection(const SpriteCollection&) = delete;
    SpriteCollection& operator=(const SpriteCollection&) = delete;

    bool Refuse(const String& reason, const String& logLine);  // keeps the reason, logs the line: false

    OwnedList<Sprite> sprites;
    BitmapStore* owner;
    String loadError;
};
