// GfxFixtures.h: bitmap file bytes built in tests, log reading, and a per-pixel reference for copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/Geometry.h"
#include "data/ProgramFolder.h"
#include "gfx/Surface.h"
#include "platform/Platform.h"

using Bytes = std::vector<unsigned char>;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline Bytes FileHeader(uint16_t reserved1, uint16_t reserved2, uint32_t dataOffset)
{
    Bytes b = {'B', 'M'};
    Put32(b, 0);
    Put16(b, reserved1);
    Put16(b, reserved2);
    Put32(b, dataOffset);
    return b;
}

enum class BmpHeader { Plain, Masks, Version5 };

// A standard bitmap: 40-byte header, after it (Masks) the three colour masks, or (Version5) the
// 124-byte header that image tools write, masks inside; then `rows` as stored (bottom row first).
inline Bytes StandardBmp(int32_t width, int32_t height, const Bytes& rows, BmpHeader header = BmpHeader::Plain,
                         uint16_t bitCount = 16)
{
    uint32_t infoSize = header == BmpHeader::Version5 ? 124 : 40;
    uint32_t offset = 14 + infoSize + (header == BmpHeader::Masks ? 12 : 0);
    Bytes b = FileHeader(0, 0, offset);
    Put32(b, infoSize);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, bitCount);
    Put32(b, header == BmpHeader::Plain ? 0 : 3);
    for (int i = 0; i < 5; ++i) {
        Put32(b, 0);
    }
    if (header != BmpHeader::Plain) {
        Put32(b, 0xF800);
        Put32(b, 0x07E0);
        Put32(b, 0x001F);
    }
    b.resize(offset, 0);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A standard bitmap whose pixel (x, y) from the top-left is pixel(x, y), rows padded to 4 bytes.
template <class F>
Bytes StandardBmpOf(int32_t width, int32_t height, F pixel, BmpHeader header = BmpHeader::Plain)
{
    Bytes rows;
    int32_t pitch = (2 * width + 3) & ~3;
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            Put16(rows, pixel(x, y));
        }
        for (int32_t pad = 2 * width; pad < pitch; ++pad) {
            rows.push_back(0);
        }
    }
    return StandardBmp(width, height, rows, header);
}

struct PackedFields {
    int32_t width = 2;
    int32_t height = 2;
    uint32_t bufferSize = 8;       // B
    uint16_t compressed = 0;
    uint32_t indexCount = 4;       // N
    uint32_t streamLength = 0;     // M
    uint32_t paletteSize = 0;      // P; 0 means 2 * entries
    std::vector<uint16_t> palette = {0x0000, 0xF800};
    Bytes data;                    // raw indices or the compressed stream
};

inline Bytes PackedBmp(const PackedFields& s)
{
    Bytes b = FileHeader(1, 0, 0);
    Bytes image(48, 0);
    auto set32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            image[at + i] = (v >> (8 * i)) & 0xFF;
        }
    };
    set32(0, 48);
    set32(4, static_cast<uint32_t>(s.width));
    set32(8, static_cast<uint32_t>(s.height));
    set32(20, s.bufferSize);
    image[32] = s.compressed & 0xFF;
    image[33] = s.compressed >> 8;
    set32(36, s.indexCount);
    set32(40, s.streamLength);
    b.insert(b.end(), image.begin(), image.end());
    uint32_t paletteSize = s.paletteSize ? s.paletteSize : static_cast<uint32_t>(2 * s.palette.size());
    Put32(b, paletteSize);
    Put32(b, static_cast<uint32_t>(s.palette.size()));
    Put32(b, 0);
    for (uint32_t i = 0; i < paletteSize / 2 && i < s.palette.size(); ++i) {
        Put16(b, s.palette[i]);
    }
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

// The game path of a file in the program's Data folder, as the game spells it.
inline String DataPath(const std::string& name) { return ProgramFolder() + "Data\\" + name.c_str(); }

// Everything the log file of the given day holds (the scratch folder must have its Log folder).
inline std::string TodaysLogOn(const ScratchFolder& folder, const PlatDateTime& now)
{
    std::string name = "Log/" + std::to_string(now.year) + "_" + std::to_string(now.month) + "_" +
                       std::to_string(now.day) + ".log";
    Bytes b = folder.Read(name);
    return std::string(b.begin(), b.end());
}

inline std::string TodaysLog(const ScratchFolder& folder)
{
    PlatDateTime now;
    PlatGetLocalTime(&now);
    return TodaysLogOn(folder, now);
}

inline void SetPixel(Surface& s, int32_t x, int32_t y, uint16_t p) { s.RowPixels(y)[x] = p; }

// The copy rules written out pixel by pixel, for comparing the fast paths with.
inline uint16_t ReferenceBlend(uint16_t s, uint16_t d, int32_t w)
{
    auto field = [&](int shift, int mask) {
        int32_t sf = (s >> shift) & mask;
        int32_t df = (d >> shift) & mask;
        int32_t v = w * (sf - df);
        int32_t q = v >= 0 ? v / 64 : -((-v + 63) / 64);  // floor
        return (df + q) << shift;
    };
    return static_cast<uint16_t>(field(11, 0x1F) | field(5, 0x3F) | field(0, 0x1F));
}

inline void ReferenceBlitRegion(Surface& target, const Surface& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                int32_t x, int32_t y, bool keyed, Color key, bool alphaFlag, float alpha)
{
    int32_t W = target.Width();
    int32_t H = target.Height();
    if (x < 0) {
        sw += x;
        sx -= x;
        x = 0;
    }
    if (y < 0) {
        sh += y;
        sy -= y;
        y = 0;
    }
    if (x + sw >= W) {
        sw = W - x;
    }
    if (y + sh >= H) {
        sh = H - y;
    }
    if (sw <= 0 || sh <= 0 || x >= W || y >= H) {
        return;
    }
    int32_t w = static_cast<int32_t>(alpha * 64.0f);
    if (alphaFlag && w == 0) {
        return;
    }
    uint16_t k = ToRgb565(key);
    for (int32_t row = 0; row < sh; ++row) {
        for (int32_t col = 0; col < sw; ++col) {
            uint16_t s = source.GetPixel(sx + col, sy + row);
            uint16_t& d = target.RowPixels(y + row)[x + col];
            if (keyed && s == k) {
                continue;
            }
            d = alphaFlag ? ReferenceBlend(s, d, w) : s;
        }
    }
}
