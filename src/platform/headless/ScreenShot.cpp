// ScreenShot.cpp: PNG (stored deflate blocks, no compression library) and 24-bit BMP writers.
#include "platform/headless/ScreenShot.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// Turns a 5-6-5 picture into a complete PNG or BMP in memory, then writes those bytes to disk in
// one go. The PNG path gathers the widened rows into one raw buffer, wraps it as a zlib stream and
// puts that into a checksummed chunk; the BMP path appends padded rows behind a fixed header. No
// state is shared: the Put helpers and Chunk only append to the vector they are given, so calls
// must follow the order of the file format.
void Rgb(uint16_t p, uint8_t* out)
{
    uint32_t r = (p >> 11) & 0x1F;
    uint32_t g = (p >> 5) & 0x3F;
    uint32_t b = p & 0x1F;
    // Shifting alone would turn a full 31 into 248; with the top bits repeated below, 31 gives 248
    // | 7 = 255 and 16 gives 128 | 4 = 132.
    out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

void Put32Big(std::vector<uint8_t>* v, uint32_t x)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        v->push_back(static_cast<uint8_t>(x >> shift));
    }
}

void Put16Little(std::vector<uint8_t>* v, uint32_t x)
{
    v->push_back(static_cast<uint8_t>(x));
    v->push_back(static_cast<uint8_t>(x >> 8));
}

void Put32Little(std::vector<uint8_t>* v, uint32_t x)
{
    Put16Little(v, x & 0xFFFF);
    Put16Little(v, x >> 16);
}

uint32_t Crc32(const uint8_t* data, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction gives a mask of all ones when the lowest bit is set and zero
            // otherwise, so the constant is mixed in without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data)
{
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result; empty data gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void Chunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& body)
{
    Put32Big(png, static_cast<uint32_t>(body.size()));
    // Taken after the length, because the checksum covers type and body only. It is an index,
    // since the inserts may move the vector's storage.
    size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), body.begin(), body.end());
    Put32Big(png, Crc32(png->data() + start, png->size() - start));
}

// A zlib stream of stored blocks: readable by every PNG reader, no compressor needed.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // Runs at least once, so empty input still yields a final block. 70000 bytes become a block of
    // 65535 with flag 0 and one of 4465 with flag 1.
    do {
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);
        Put16Little(&z, static_cast<uint32_t>(n));
        Put16Little(&z, static_cast<uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    Put32Big(&z, Adler32(raw));
    return z;
}

std::string Extension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint16_t* pixels, int32_t width, int32_t height)
{
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            Rgb(pixels[static_cast<size_t>(y) * width + x], rgb);
            raw.insert(raw.end(), rgb, rgb + 3);
        }
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32Big(&header, static_cast<uint32_t>(width));
    Put32Big(&header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter set, not interlaced
    Chunk(&png, "IHDR", header);
    Chunk(&png, "IDAT", StoredZlib(raw));
    Chunk(&png, "IEND", {});
    return png;
}

std::vector<uint8_t> EncodeBmp(const uint16_t* pixels, int32_t width, int32_t height)
{
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 =
    // 16.
    uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> bmp = {'B', 'M'};
    Put32Little(&bmp, 54 + dataBytes);
    Put32Little(&bmp, 0);
    Put32Little(&bmp, 54);
    Put32Little(&bmp, 40);
    Put32Little(&bmp, static_cast<uint32_t>(width));
    Put32Little(&bmp, static_cast<uint32_t>(height));  // positive: rows bottom-up
    Put16Little(&bmp, 1);
    Put16Little(&bmp, 24);
    for (int i = 0; i < 6; ++i) {
        Put32Little(&bmp, i == 1 ? dataBytes : 0);
    }
    for (int32_t y = height - 1; y >= 0; --y) {
        size_t rowStart = bmp.size();
        for (int32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            Rgb(pixels[static_cast<size_t>(y) * width + x], rgb);
            // BMP stores blue first, the reverse of what Rgb delivers.
            bmp.insert(bmp.end(), {rgb[2], rgb[1], rgb[0]});
        }
        bmp.resize(rowStart + rowBytes, 0);
    }
    return bmp;
}

bool WriteScreenShot(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height)
{
    std::string ext = Extension(path);
    if ((ext != ".png" && ext != ".bmp") || width <= 0 || height <= 0) {
        return false;
    }
    std::vector<uint8_t> bytes = ext == ".png" ? EncodePng(pixels, width, height) : EncodeBmp(pixels, width, height);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        // With ec the call does not throw; if the folder is still missing, the open below fails
        // and the result is false.
        std::filesystem::create_directories(parent, ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An earlier failed open or write keeps the stream failed, and flushing brings out errors on
    // bytes still buffered.
    return static_cast<bool>(out.flush());
}
