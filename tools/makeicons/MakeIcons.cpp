// MakeIcons.cpp: makeicons FOLDER ID SIZE...: the game's icon, four stones of the board, as RGBA PNG
// files FOLDER/SIZExSIZE/apps/ID.png; the size "scalable" draws it as FOLDER/scalable/apps/ID.svg.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "makedata/Canvas.h"
#include "makedata/StoneArt.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// PNG stores its numbers with the highest byte first, whatever the machine's own order: 256
// becomes 0, 0, 1, 0.
void Put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// The length counts the data alone, whereas the checksum covers the type and the data, so those
// two are joined in `body` first. Empty data is fine, as for IEND; `type` must have four
// characters.
void Chunk(Bytes& out, const char* type, const Bytes& data)
{
    Put32(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Clamping first keeps an over-bright channel at 255 instead of letting it wrap to a dark value.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(makedata::Clamp01(v) * 255.0f)); }

// 8-bit RGBA, no interlace; every row filtered with "none".
bool EncodePng(const makedata::Canvas& c, Bytes& png)
{
    Bytes raw;
    for (int y = 0; y < c.Height(); y++) {
        // Each row starts with its filter byte, so a 32-pixel icon gives 32 * (1 + 32 * 4) = 4128
        // bytes.
        raw.push_back(0);
        for (int x = 0; x < c.Width(); x++) {
            const makedata::Rgba& p = c.At(x, y);
            raw.insert(raw.end(), {Byte(p.r), Byte(p.g), Byte(p.b), Byte(p.a)});
        }
    }
    // compressBound gives the worst case; compress2 then replaces `packedSize` with the real
    // length, and without the resize below the chunk would carry unused bytes.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);
    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, static_cast<uint32_t>(c.Width()));
    Put32(header, static_cast<uint32_t>(c.Height()));
    // Bit depth 8 and colour type 6 (RGBA), then the compression, filter and interlace methods;
    // with the two sizes this makes the 13 bytes IHDR must have.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", Bytes());
    return true;
}

// Both icon forms use this order. The pearl, 5, must stay out, because StoneSvg can only draw
// faceted gems.
const int kColours[4] = {0, 1, 3, 2};  // the icon's four stones, top left to bottom right

// The four-stone icon in vector form, on a 64-unit square (the last stone's glint is left out).
std::string DrawScalableIcon()
{
    const float s = 64.0f;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
    // Column i % 2 and row i / 2, with the same fractions as DrawIcon so that both forms match:
    // centres at 17.28 and 46.72, stones 32 units across.
    for (int i = 0; i < 4; i++) {
        svg += makedata::StoneSvg(kColours[i], s * (i % 2 == 0 ? 0.27f : 0.73f), s * (i / 2 == 0 ? 0.27f : 0.73f),
                                  s * 0.5f);
    }
    return svg + "</svg>\n";
}

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    // Closing flushes buffered data, so a full disk may only show here. Testing `ok` last makes
    // sure the file is closed even after a short write.
    return f && std::fclose(f) == 0 && ok;
}

// One stone fills the smallest icons; from 32 pixels on, four of different colours sit in a square,
// as a group on the board would.
makedata::Canvas DrawIcon(int size)
{
    makedata::Canvas c(size, size);
    float s = static_cast<float>(size);
    if (size < 32) {
        makedata::DrawStone(c, 1, s * 0.5f, s * 0.5f, s, -1.0f);
        return c;
    }
    for (int i = 0; i < 4; i++) {
        float cx = s * (i % 2 == 0 ? 0.27f : 0.73f);
        float cy = s * (i / 2 == 0 ? 0.27f : 0.73f);
        // Only the last stone carries a glint; -1 turns it off for the others. At size 32 the
        // centres are 8.64 and 23.36 and each stone is 16 pixels across.
        makedata::DrawStone(c, kColours[i], cx, cy, s * 0.5f, i == 3 ? 0.4f : -1.0f);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: makeicons FOLDER ID SIZE...\n");
        return 2;
    }
    // Sizes are handled in order, and files already written stay when a later argument fails. The
    // exit code is 2 for bad arguments and 1 for a failed write.
    for (int i = 3; i < argc; i++) {
        if (std::string(argv[i]) == "scalable") {
            std::filesystem::path dir = std::filesystem::path(argv[1]) / "scalable" / "apps";
            std::error_code ec;
            // The error code keeps this call from throwing on a file system error; a folder that
            // could not be made shows up when WriteFile fails to open the file.
            std::filesystem::create_directories(dir, ec);
            std::string path = (dir / (std::string(argv[2]) + ".svg")).string();
            std::string svg = DrawScalableIcon();
            if (!WriteFile(path, svg.data(), svg.size())) {
                std::fprintf(stderr, "makeicons: cannot write %s\n", path.c_str());
                return 1;
            }
            continue;
        }
        // Text that does not start with a number gives 0, which the range check rejects.
        int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "makeicons: '%s' is no icon size\n", argv[i]);
            return 2;
        }
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path dir = std::filesystem::path(argv[1]) / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        Bytes png;
        std::string path = (dir / (std::string(argv[2]) + ".png")).string();
        // Nothing is opened when the encoding fails, and either failure gives the same message.
        if (!EncodePng(DrawIcon(size), png) || !WriteFile(path, png.data(), png.size())) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
