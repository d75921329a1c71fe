// SpriteCollection.cpp: sprite lookup by name and loading the collection file with its header checks.
#include "sprite/SpriteCollection.h"

#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteRecordReader.h"

// Finds sprites by a linear search over their names and fills the list from a file. LoadFromFile
// checks the header in steps and only then calls ReadFromStream, which drops the old sprites
// before reading new ones. Set the owner before loading, since the reader is handed whatever owner
// is set at that moment. Animation lookups go through the sprite lookup and then the sprite's own
// index.
const char* const SpriteCollection::kMagic = "QUENTAX_SPRITECOLLECTION";

SpriteCollection::SpriteCollection() : owner(nullptr) {}

SpriteCollection::~SpriteCollection()
{
    Clear();
}

bool SpriteCollection::SetOwner(BitmapStore* cache) { return SetOwnerOnce(&owner, cache, sprites); }

int32_t SpriteCollection::FindSprite(const String& spriteName) const
{
    // Only the query is converted, so a sprite can be found only if its stored name is already in
    // upper case.
    String upper = spriteName.ToUpper();
    for (int32_t i = 0; i < sprites.Count(); i++) {
        if (sprites.Get(i) != nullptr && sprites.Get(i)->GetName() == upper) {
            return i;
        }
    }
    return -1;
}

Sprite* SpriteCollection::GetSprite(const String& spriteName) const
{
    // A miss passes -1 to Get, whose range check turns it into null.
    return sprites.Get(FindSprite(spriteName));
}

SpriteAnimation* SpriteCollection::GetAnimation(const String& spriteName, const String& animationName) const
{
    Sprite* sprite = GetSprite(spriteName);
    return sprite != nullptr ? sprite->GetAnimation(animationName) : nullptr;
}

void SpriteCollection::Clear()
{
    sprites.Clear();
}

bool SpriteCollection::ReadFromStream(SpriteRecordReader& reader)
{
    Clear();
    return ReadRecordList(reader, &sprites, owner);
}

namespace {

String Decimal(int64_t value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    return String(digits);
}

}  // namespace

bool SpriteCollection::Refuse(const String& reason, const String& logLine)
{
    loadError = reason;
    WriteLog(logLine);
    return false;
}

bool SpriteCollection::LoadFromFile(const String& path)
{
    loadError.Clear();
    FileInputStream stream(path);
    if (!stream.IsOpen()) {
        return Refuse("cannot be opened", String("Can't open file in SpriteCollection::LoadFromFile:") + path);
    }
    SpriteRecordReader reader(&stream, stream.Size(), ProgramFolder());
    int32_t magicLength = 0;
    char magic[kMagicLength];
    bool headerOk = reader.ReadInt(&magicLength) && magicLength == kMagicLength &&
                    reader.ReadBytes(magic, kMagicLength) && memcmp(magic, kMagic, kMagicLength) == 0;
    int32_t version = 0;
    if (headerOk && !reader.ReadInt(&version)) {
        headerOk = false;
    }
    if (!headerOk) {
        return Refuse("has no sprite collection header",
                      String("Error : Invalid file header in SpriteObj::LoadFromFile:") + path);
    }
    if (version != kVersion) {
        return Refuse(String("has version ") + String(version, 10) + ", not 1",
                      String("Error : Invalid version in SpriteCollection::LoadFromFile:") + path);
    }
    bool read = ReadFromStream(reader);
    stream.Close();
    if (read && !reader.Failed()) {
        return true;
    }
    // A damaged file must not leave half a collection behind; bitmaps already bound go back now.
    Clear();
    String at = Decimal(reader.FailedAt());
    if (reader.EndedEarly()) {
        String where = String("(a record at byte ") + at + " reaches past its end at byte " + Decimal(reader.Size()) + ")";
        return Refuse(String("ends early ") + where,
                      String("Error : File ends early ") + where + " in SpriteCollection::LoadFromFile:" + path);
    }
    return Refuse(String("holds a damaged record at byte ") + at,
                  String("Error : Damaged record at byte ") + at + " in SpriteCollection::LoadFromFile:" + path);
}
