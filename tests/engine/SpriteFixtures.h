// SpriteFixtures.h: tiny 16-bit bitmaps, collections written with the sprite writer, and the log they leave.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/ProgramFolder.h"
#include "engine/SurfaceCache.h"
#include "platform/Platform.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

// Failure messages show Strings as text.
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.CStr() << '"'; }

namespace fixtures {

inline void Put16(std::vector<unsigned char>& b, uint32_t v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(std::vector<unsigned char>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A standard 16-bit bitmap file; `topDown` holds width * height 5-6-5 pixels, top row first.
inline std::vector<unsigned char> Bmp(int32_t width, int32_t height, const std::vector<uint16_t>& topDown)
{
    int32_t pitch = (2 * width + 3) / 4 * 4;
    std::vector<unsigned char> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, static_cast<uint32_t>(54 + pitch * height));
    Put32(b, 0);   // both reserved words 0: the standard form
    Put32(b, 54);  // pixel data offset
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, 16);
    for (int i = 0; i < 6; i++) {
        Put32(b, 0);
    }
    for (int32_t y = height - 1; y >= 0; y--) {
        for (int32_t x = 0; x < width; x++) {
            Put16(b, topDown[static_cast<size_t>(y * width + x)]);
        }
        for (int32_t pad = 2 * width; pad < pitch; pad++) {
            b.push_back(0);
        }
    }
    return b;
}

// A bitmap of one colour.
inline std::vector<unsigned char> SolidBmp(int32_t width, int32_t height, uint16_t pixel)
{
    return Bmp(width, height, std::vector<uint16_t>(static_cast<size_t>(width * height), pixel));
}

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
