// TestBitmaps.h: tiny standard 16-bit 5-6-5 bitmap files for test fixtures, as bytes or written to a file.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testbitmaps {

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

// A standard bottom-up 16-bit bitmap file; `topDown` holds width * height 5-6-5 pixels, top row first.
inline std::vector<unsigned char> Bmp(int32_t width, int32_t height, const std::vector<uint16_t>& topDown)
{
    int32_t pitch = (2 * width + 3) / 4 * 4;
    std::vector<unsigned char> b = {'B', 'M'};
    Put32(b, static_cast<uint32_t>(54 + pitch * height));
    Put32(b, 0);   // both reserved words 0: the standard form, not the packed one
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
        b.resize(b.size() + static_cast<size_t>(pitch - 2 * width), 0);
    }
    return b;
}

// A bitmap file of one colour.
inline std::vector<unsigned char> SolidBmp(int32_t width, int32_t height, uint16_t pixel)
{
    return Bmp(width, height, std::vector<uint16_t>(static_cast<size_t>(width) * static_cast<size_t>(height), pixel));
}

// Writes the bytes to a file by its real path; false when the file cannot be written.
inline bool WriteBmp(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testbitmaps
