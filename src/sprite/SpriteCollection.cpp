// SpriteCollection.cpp: sprite lookup by name and loading the collection file with its header checks.
#include "sprite/SpriteCollection.h"

#include <cstring>

#include "core/Log.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteRecordReader.h"

const char* const SpriteCollection::kMagic = "QUENTAX_SPRITECOLLECTION";

SpriteCollection::SpriteCollection() : owner(nullptr) {}

SpriteCollection::~SpriteCollection()
{
    Clear();
}

bool SpriteCollection::SetOwner(BitmapStore* cache) { return SetOwnerOnce(&owner, cache, sprites); }

int32_t SpriteCollection::FindSprite(const String& spriteName) const
{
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

bool SpriteCollection::LoadFromFile(const String& path)
{
    FileInputStream stream(path);
    if (!stream.IsOpen()) {
        WriteLog(String("Can't open file in SpriteCollection::LoadFromFile:") + path);
        return false;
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
        WriteLog(String("Error : Invalid file header in SpriteObj::LoadFromFile:") + path);
        stream.Close();
        return false;
    }
    if (version != kVersion) {
        WriteLog(String("Error : Invalid version in SpriteCollection::LoadFromFile:") + path);
        stream.Close();
        return false;
    }
    bool read = ReadFromStream(reader);
    stream.Close();
    if (!read || reader.Failed()) {
        // A damaged file must not leave half a collection behind; bitmaps already bound go back now.
        Clear();
        WriteLog(String("Error : Invalid file header in SpriteObj::LoadFromFile:") + path);
        return false;
    }
    return true;
}
