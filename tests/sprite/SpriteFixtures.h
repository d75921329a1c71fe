// SpriteFixtures.h: collections written with the sprite writer, their bitmaps, and the log they leave.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "TestBitmaps.h"
#include "TestSupport.h"
#include "data/ProgramFolder.h"
#include "engine/SurfaceCache.h"
#include "platform/Platform.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

// Failure messages show Strings as text.
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.CStr() << '"'; }

namespace fixtures {

// Bitmap files come from the shared test writer.
using testbitmaps::Bmp;
using testbitmaps::SolidBmp;

inline spritewriter::Picture Pic(const std::string& bitmap, bool keyed = false, uint32_t key = 0)
{
    spritewriter::Picture p;
    p.bitmap = bitmap;
    p.keyed = keyed;
    p.key = key;
    return p;
}

inline spritewriter::Picture PicRegion(const std::string& bitmap, int32_t l, int32_t t, int32_t r, int32_t b)
{
    spritewriter::Picture p = Pic(bitmap);
    p.region = spritewriter::Region{l, t, r, b};
    return p;
}

// A layer showing one picture from time 0 at a fixed position.
inline spritewriter::Layer StillLayer(const spritewriter::Picture& p, float x, float y)
{
    spritewriter::Layer layer;
    layer.AddPicture(0.0f, p);
    layer.AddPosition(0.0f, x, y);
    return layer;
}

// A collection of one sprite "S" with one animation "A" made of the given layers.
inline spritewriter::Collection OneAnimation(const std::vector<spritewriter::Layer>& layers)
{
    spritewriter::Animation animation;
    animation.name = "A";
    for (const auto& layer : layers) {
        animation.layers.push_back(layer);
    }
    spritewriter::Sprite sprite;
    sprite.name = "S";
    sprite.animations.push_back(animation);
    spritewriter::Collection c;
    c.sprites.push_back(sprite);
    return c;
}

// Keeps every progress fraction the cache reports.
class RecordingListener : public ProgressListener {
public:
    void Progress(float fraction) override { fractions.push_back(fraction); }
    std::vector<float> fractions;
};

// The program folder with a Log folder and a fixed day, so every test can read back its log lines.
class SpriteFolder : public ScratchFolder {
public:
    SpriteFolder() : ScratchFolder(true)
    {
        PlatDateTime day{2004, 2, 3, 4, 5, 6};
        PlatSetFixedLocalTime(&day);
    }
    ~SpriteFolder() { PlatSetFixedLocalTime(nullptr); }

    void WriteBitmap(const std::string& rel, const std::vector<unsigned char>& bytes) const { Write(rel, bytes); }
    // Writes the collection as Data/test.gan and returns its game path.
    String WriteCollection(const spritewriter::Collection& c) const
    {
        Write("Data/test.gan", ToBytes(spritewriter::Encode(c)));
        return GamePath("Data\\test.gan");
    }
    String WriteBytes(const std::vector<uint8_t>& bytes) const
    {
        Write("Data/test.gan", ToBytes(bytes));
        return GamePath("Data\\test.gan");
    }
    String GamePath(const char* rel) const { return ProgramFolder() + rel; }
    std::string LogText() const
    {
        std::vector<unsigned char> b = Read("Log/2004_2_3.log");
        return std::string(b.begin(), b.end());
    }
    static std::vector<unsigned char> ToBytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }
};

}  // namespace fixtures
