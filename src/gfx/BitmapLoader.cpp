// BitmapLoader.cpp: bitmap file parsing with every length checked against the file and the buffers.
#include "gfx/BitmapLoader.h"

#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gfx/Surface.h"
#include "platform/Platform.h"

namespace {

const int32_t kFileHeaderSize = 14;
const int32_t kInfoHeaderSize = 40;
const int32_t kPackedImageHeaderSize = 48;
const int32_t kPaletteHeaderSize = 12;
const int64_t kMaxPaletteEntries = 65536;

int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }
uint32_t ReadU32(const uint8_t* p) { return static_cast<uint32_t>(ReadI32(p)); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The open file with its size known, so that no length is trusted before it is checked.
class FileReader {
public:
    explicit FileReader(const char* path) : file(PlatOpenRead(path)), size(0)
    {
        if (file && PlatSeek(file, 0, PLAT_SEEK_END)) {
            size = PlatTell(file);
            PlatSeek(file, 0, PLAT_SEEK_SET);
        }
    }
    ~FileReader()
    {
        if (file) {
            PlatClose(file);
        }
    }
    bool IsOpen() const { return file != nullptr && size >= 0; }
    int64_t Remaining() const { return size - PlatTell(file); }
    bool Read(void* buffer, int64_t count)
    {
        return count >= 0 && count <= Remaining() && PlatRead(file, buffer, static_cast<int32_t>(count)) == count;
    }
    bool SeekTo(int64_t offset) { return offset >= 0 && offset <= size && PlatSeek(file, static_cast<int32_t>(offset), PLAT_SEEK_SET); }

private:
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    PlatFile* file;
    int64_t size;
};

bool SizeIsSane(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= Surface::kMaxFileSide && height <= Surface::kMaxFileSide;
}

int32_t FilePitch(int32_t width) { return (2 * width + 3) & ~3; }

// Pixel memory of pitch x height bytes; the bytes are filled by the caller.
uint8_t* AllocatePixels(LoadedBitmap* out, int32_t width, int32_t height)
{
    out->width = width;
    out->height = height;
    out->pitch = FilePitch(width);
    out->pixels = AllocatePixelMemory(static_cast<size_t>(out->pitch) * height);
    return out->pixels;
}

void Discard(LoadedBitmap* out)
{
    FreePixelMemory(out->pixels);
    *out = LoadedBitmap();
}

// Standard form: the 5-6-5 rows are used as stored, read from the pixel-data offset (after any masks).
bool LoadStandard(FileReader& file, uint32_t dataOffset, LoadedBitmap* out)
{
    uint8_t info[kInfoHeaderSize];
    if (!file.Read(info, sizeof info)) {
        return false;
    }
    int32_t width = ReadI32(info + 4);
    int32_t height = ReadI32(info + 8);
    if (!SizeIsSane(width, height) || !file.SeekTo(dataOffset)) {
        return false;
    }
    int64_t bytes = int64_t(FilePitch(width)) * height;
    if (file.Remaining() < bytes || !AllocatePixels(out, width, height)) {
        return false;
    }
    if (!file.Read(out->pixels, bytes)) {
        Discard(out);
        return false;
    }
    return true;
}

struct PackedHeader {
    int32_t width, height;
    int64_t bufferSize, indexCount, streamLength, paletteSize, entryCount;
    bool compressed;
};

bool ReadPackedHeader(FileReader& file, PackedHeader* h)
{
    uint8_t image[kPackedImageHeaderSize];
    uint8_t palette[kPaletteHeaderSize];
    if (!file.Read(image, sizeof image) || !file.Read(palette, sizeof palette)) {
        return false;
    }
    h->width = ReadI32(image + 4);
    h->height = ReadI32(image + 8);
    h->bufferSize = ReadU32(image + 20);
    h->compressed = ReadU16(image + 32) != 0;
    h->indexCount = ReadU32(image + 36);
    h->streamLength = ReadU32(image + 40);
    h->paletteSize = ReadU32(palette + 0);
    h->entryCount = ReadU32(palette + 4);
    if (!SizeIsSane(h->width, h->height)) {
        return false;
    }
    int64_t pixelBytes = int64_t(FilePitch(h->width)) * h->height;
    return h->paletteSize <= 2 * h->entryCount && h->entryCount <= kMaxPaletteEntries &&
           h->bufferSize >= pixelBytes && h->indexCount <= h->bufferSize / 2 && h->indexCount <= pixelBytes / 2 &&
           (!h->compressed || h->streamLength <= h->bufferSize);
}

// The N indices, raw or decoded, into `indices`; they are checked as they are expanded.
bool ReadIndices(FileReader& file, const PackedHeader& h, uint8_t* indices)
{
    if (!h.compressed) {
        return file.Read(indices, h.indexCount);
    }
    if (file.Remaining() < h.streamLength) {
        return false;
    }
    uint8_t* stream = new (std::nothrow) uint8_t[static_cast<size_t>(h.streamLength) + 1];
    bool ok = stream && file.Read(stream, h.streamLength) &&
              DecodePackedStream(stream, h.streamLength, indices, h.indexCount);
    delete[] stream;
    return ok;
}

// Each index's palette entry into the pixels, in the same pass as the check that every index names an
// entry. The palette has a slot for every byte value, so no index reads outside it before the check.
// The palette holds little-endian 5-6-5 values, as every pixel does.
bool ExpandIndices(const uint8_t* indices, int64_t count, const uint16_t* palette, int64_t entryCount, uint8_t* pixels)
{
    uint16_t* out = reinterpret_cast<uint16_t*>(pixels);  // pixel memory is 64-byte aligned
    int64_t i = 0;
    uint8_t highest = 0;
#ifdef __SSE2__
    // Sixteen indices a step: their highest in one vector instruction, their entries one by one.
    __m128i most = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        most = _mm_max_epu8(most, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)));
        for (int32_t k = 0; k < 16; ++k) {
            out[i + k] = palette[indices[i + k]];
        }
    }
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
    for (uint8_t lane : lanes) {
        highest = lane > highest ? lane : highest;
    }
#endif
    for (; i < count; ++i) {
        highest = indices[i] > highest ? indices[i] : highest;
        out[i] = palette[indices[i]];
    }
    return count == 0 || highest < entryCount;
}

// Packed form: palette entries written slot by slot in memory order; slots past N are left black.
bool LoadPacked(FileReader& file, LoadedBitmap* out)
{
    PackedHeader h;
    if (!ReadPackedHeader(file, &h) || file.Remaining() < h.paletteSize) {
        return false;
    }
    size_t slots = static_cast<size_t>(h.entryCount > 256 ? h.entryCount : 256);
    uint16_t* palette = new (std::nothrow) uint16_t[slots]();
    uint8_t* indices = new (std::nothrow) uint8_t[static_cast<size_t>(h.indexCount) + 1];
    bool ok = palette && indices && file.Read(palette, h.paletteSize) && ReadIndices(file, h, indices) &&
              AllocatePixels(out, h.width, h.height) &&
              ExpandIndices(indices, h.indexCount, palette, h.entryCount, out->pixels);
    if (ok) {
        uint8_t* rest = out->pixels + 2 * h.indexCount;
        std::memset(rest, 0, static_cast<size_t>(out->pixels + int64_t(out->pitch) * out->height - rest));
    }
    delete[] palette;
    delete[] indices;
    return ok;
}

// Most commands make a few bytes. One of up to kShort bytes, where the stream holds its header and
// kShort bytes after it and the output has room for kShort, is moved as kShort bytes in one step: the
// extra bytes land where later commands write (a valid stream fills all n), and a back-reference goes
// this way only from at least kShort back. False, with nothing done, for any other command.
const int64_t kShort = 16;

bool DecodeShortCommand(const uint8_t* stream, int64_t m, uint8_t* out, int64_t n, int64_t& in, int64_t& written)
{
    if (in + 3 + kShort > m || written + kShort > n) {
        return false;
    }
    uint8_t command = stream[in];
    uint8_t first = stream[in + 1];
    if (command == 0 && first <= kShort) {
        std::memcpy(out + written, stream + in + 2, kShort);
        written += first;
        in += 2 + first;
    } else if (command == 1 && stream[in + 2] <= kShort && first >= kShort && first <= written) {
        std::memcpy(out + written, out + written - first, kShort);
        written += stream[in + 2];
        in += 3;
    } else if (command >= 2 && command <= kShort) {
        std::memset(out + written, first, kShort);
        written += command;
        in += 2;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool DecodePackedStream(const uint8_t* stream, int64_t m, uint8_t* out, int64_t n)
{
    int64_t in = 0;
    int64_t written = 0;
    while (in < m) {
        if (DecodeShortCommand(stream, m, out, n, in, written)) {
            continue;
        }
        uint8_t command = stream[in];
        if (command == 0) {  // literal: length L, then L bytes
            if (in + 2 > m || in + 2 + stream[in + 1] > m) {
                return false;
            }
            int64_t length = stream[in + 1];
            if (written + length > n) {
                return false;
            }
            std::memcpy(out + written, stream + in + 2, static_cast<size_t>(length));
            written += length;
            in += 2 + length;
        } else if (command == 1) {  // back-reference: distance D, count R
            if (in + 3 > m) {
                return false;
            }
            int64_t distance = stream[in + 1];
            int64_t count = stream[in + 2];
            if (distance == 0 || distance > written || written + count > n) {
                return false;
            }
            // Byte k copies byte k - D: a run shorter than D is one block; a longer one repeats the D
            // bytes before it, so blocks from the same start double in length as the copy grows.
            const uint8_t* from = out + written - distance;
            uint8_t* to = out + written;
            for (int64_t left = count; left > 0;) {
                int64_t block = to - from < left ? to - from : left;
                std::memcpy(to, from, static_cast<size_t>(block));
                to += block;
                left -= block;
            }
            written += count;
            in += 3;
        } else {  // run: the next byte K times
            if (in + 2 > m || written + command > n) {
                return false;
            }
            std::memset(out + written, stream[in + 1], command);
            written += command;
            in += 2;
        }
    }
    return written == n;
}

bool LoadBitmapFile(const char* path, LoadedBitmap* out)
{
    *out = LoadedBitmap();
    FileReader file(path);
    uint8_t header[kFileHeaderSize];
    if (!file.IsOpen() || !file.Read(header, sizeof header)) {
        return false;
    }
    bool packed = ReadU16(header + 6) != 0 || ReadU16(header + 8) != 0;
    bool ok = packed ? LoadPacked(file, out) : LoadStandard(file, ReadU32(header + 10), out);
    if (!ok) {
        Discard(out);
    }
    return ok;
}
