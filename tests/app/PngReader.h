// PngReader.h: reads back the 8-bit RGB PNG files the headless runner writes, checking every CRC, with zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // rows top-down
    // Packs the pixel as 0x00RRGGBB. No bounds check is made: x must be below width and y below
    // height, and rgb must have been filled by a successful ReadPng.
    uint32_t Pixel(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
    }
};

// PNG stores its integers most significant byte first, so the bytes are joined by hand whatever
// the host's order.
inline uint32_t Big32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// False for anything but a well-formed unfiltered 8-bit RGB PNG.
inline bool ReadPng(const std::string& path, PngImage* image)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(signature, signature + 8, f.begin())) {
        return false;
    }
    std::vector<uint8_t> z;
    bool ended = false;
    // A chunk costs 12 bytes besides its data: length, type and CRC, four each. The loop stops at
    // IEND, so bytes after it are not looked at.
    for (size_t at = 8; at + 12 <= f.size() && !ended;) {
        uint32_t length = Big32(&f[at]);
        if (at + 12 + length > f.size()) {
            return false;
        }
        std::string type(f.begin() + at + 4, f.begin() + at + 8);
        const uint8_t* body = &f[at + 8];
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the four extra bytes.
        if (crc32(crc32(0, nullptr, 0), &f[at + 4], length + 4) != Big32(body + length)) {
            return false;
        }
        if (type == "IHDR") {
            // Byte 8 of the header is the bit depth and byte 9 the colour type, where 2 means
            // plain RGB.
            if (length != 13 || body[8] != 8 || body[9] != 2) {
                return false;
            }
            image->width = Big32(body);
            image->height = Big32(body + 4);
        } else if (type == "IDAT") {
            // The IDAT chunks are slices of one zlib stream, so they are joined before anything is
            // inflated.
            z.insert(z.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // Each row is a filter byte and then three bytes a pixel: 240 x 320 needs 320 * 721 = 230720
    // bytes.
    uLongf rawSize = static_cast<uLongf>(image->height) * (1 + 3 * image->width);
    std::vector<uint8_t> raw(rawSize);
    // uncompress sets rawSize to the bytes it produced, so a stream that inflates to less than the
    // header promises is refused too.
    if (!ended || uncompress(raw.data(), &rawSize, z.data(), static_cast<uLong>(z.size())) != Z_OK ||
        rawSize != raw.size()) {
        return false;
    }
    image->rgb.clear();
    for (uint32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = &raw[static_cast<size_t>(y) * (1 + 3 * image->width)];
        if (row[0] != 0) {
            return false;
        }
        image->rgb.insert(image->rgb.end(), row + 1, row + 1 + 3 * image->width);
    }
    return true;
}
