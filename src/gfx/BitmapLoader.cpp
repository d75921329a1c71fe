// BitmapLoader.cpp: bitmap file parsing with every length checked against the file and the buffers.
#include "gfx/BitmapLoader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/String.h"
#include "gfx/Surface.h"
#include "platform/Platform.h"

// Vector steps where the compiler has SSE2, unless a build asks for the plain forms throughout.
#if defined(__SSE2__) && !defined(VM_PLAIN_KERNELS)
#define USE_SSE2 1
#include <emmintrin.h>
#endif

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
    explicit FileReader(const char* path) : file(PlatOpenRead(path)), size(file ? PlatFileSize(file) : 0) {}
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
    bool SeekTo(int64_t offset) { return offset >= 0 && offset <= size && PlatSeek(file, offset, PLAT_SEEK_SET); }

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
    FreePixelMemory(out->pixels, static_cast<size_t>(out->pitch) * out->height);
    *out = LoadedBitmap();
}

// The standard form's header fields that decide how its rows are read.
struct StandardHeader {
    int32_t width, height;  // height as a count of rows
    bool topDown;           // a negative height in the file: the top row comes first
    uint16_t bitCount;
    uint32_t compression;
    uint32_t masks[3];      // red, green, blue; read only for bit fields of 24 or 32 bits
};

bool MasksAreEightBitChannels(const uint32_t* masks)
{
    return masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
}

// Why the loader cannot show this form (empty when it can). Palette files and the compressed forms
// are refused; a 16-bit file of any other kind loads as stored, since 5-5-5 and 5-6-5 cannot be
// told apart without masks.
String RefusedForm(const StandardHeader& h)
{
    char form[96];
    std::snprintf(form, sizeof form, "%u bits per pixel, compression %u", unsigned(h.bitCount), unsigned(h.compression));
    bool palette = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8;
    bool compressed = h.compression == 1 || h.compression == 2 || h.compression == 4 || h.compression == 5;
    if (palette || compressed) {
        return form;
    }
    if (h.bitCount != 24 && h.bitCount != 32) {
        return String();
    }
    bool bitFields = h.compression == 3 || h.compression == 6;
    if (bitFields && !MasksAreEightBitChannels(h.masks)) {
        size_t used = std::strlen(form);
        std::snprintf(form + used, sizeof form - used, ", masks %08X %08X %08X", unsigned(h.masks[0]),
                      unsigned(h.masks[1]), unsigned(h.masks[2]));
        return form;
    }
    return h.compression == 0 || bitFields ? String() : String(form);
}

bool ReadStandardHeader(FileReader& file, StandardHeader* h)
{
    uint8_t info[kInfoHeaderSize];
    if (!file.Read(info, sizeof info)) {
        return false;
    }
    int64_t height = ReadI32(info + 8);
    h->width = ReadI32(info + 4);
    h->topDown = height < 0;
    height = height < 0 ? -height : height;
    h->height = height <= Surface::kMaxFileSide ? static_cast<int32_t>(height) : 0;
    h->bitCount = ReadU16(info + 14);
    h->compression = ReadU32(info + 16);
    h->masks[0] = h->masks[1] = h->masks[2] = 0;
    // The masks follow a 40-byte header, or sit in a longer one at the same place.
    uint8_t masks[12];
    bool wantMasks = (h->bitCount == 24 || h->bitCount == 32) && (h->compression == 3 || h->compression == 6);
    if (wantMasks && file.Read(masks, sizeof masks)) {
        for (int i = 0; i < 3; ++i) {
            h->masks[i] = ReadU32(masks + 4 * i);
        }
    }
    return SizeIsSane(h->width, h->height);
}

// One file row of 24- or 32-bit blue-green-red pixels into 5-6-5, low bits dropped as the data-pack
// tool drops them; the fourth byte of a 32-bit pixel is alpha or nothing, and is ignored.
void ConvertRow(const uint8_t* from, int32_t bytesPerPixel, int32_t width, uint8_t* to)
{
    for (int32_t x = 0; x < width; ++x, from += bytesPerPixel, to += 2) {
        uint16_t pixel = ToRgb565(Color(from[2], from[1], from[0]));
        std::memcpy(to, &pixel, 2);
    }
}

// Standard form: 16-bit rows used as stored, 24- and 32-bit rows converted; rows end up bottom-up
// whichever way the file holds them. Read from the pixel-data offset (after any masks).
bool LoadStandard(FileReader& file, uint32_t dataOffset, const char* path, LoadedBitmap* out)
{
    StandardHeader h;
    if (!ReadStandardHeader(file, &h)) {
        return false;
    }
    String refused = RefusedForm(h);
    if (!refused.IsEmpty()) {
        WriteLog(String("Error : Bitmap form not supported (") + path + "): " + refused);
        return false;
    }
    int32_t bytesPerPixel = h.bitCount == 24 ? 3 : h.bitCount == 32 ? 4 : 2;
    int64_t stride = (int64_t(bytesPerPixel) * h.width + 3) & ~int64_t(3);
    if (!file.SeekTo(dataOffset) || file.Remaining() < stride * h.height || !AllocatePixels(out, h.width, h.height)) {
        return false;
    }
    if (bytesPerPixel == 2 && !h.topDown) {
        return file.Read(out->pixels, stride * h.height);  // the common case: one read, as stored
    }
    // Row by row: 16-bit rows straight into place (the file's pitch is the surface's), the others
    // through one row of file bytes.
    uint8_t* row = bytesPerPixel == 2 ? nullptr : new (std::nothrow) uint8_t[static_cast<size_t>(stride)];
    bool ok = bytesPerPixel == 2 || row != nullptr;
    for (int32_t i = 0; ok && i < h.height; ++i) {
        uint8_t* target = out->pixels + int64_t(out->pitch) * (h.topDown ? h.height - 1 - i : i);
        if (bytesPerPixel == 2) {
            ok = file.Read(target, stride);
        } else if ((ok = file.Read(row, stride))) {
            ConvertRow(row, bytesPerPixel, h.width, target);
            std::memset(target + 2 * h.width, 0, static_cast<size_t>(out->pitch - 2 * h.width));
        }
    }
    delete[] row;
    return ok;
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

// Most commands make a few values. One of up to kShort, where the stream holds its header and kShort
// bytes after it and the output has room for kShort values, may be written as kShort values in one
// move: the extra ones land where later commands write (a valid stream fills all n), and a
// back-reference goes this way only from at least kShort back.
const int64_t kShort = 16;

// The decoder's output as index bytes.
struct IndexOutput {
    uint8_t* out;
    void Literal(int64_t at, const uint8_t* from, int64_t length, bool quick)
    {
        std::memcpy(out + at, from, quick ? kShort : static_cast<size_t>(length));
    }
    void Run(int64_t at, uint8_t value, int64_t count, bool quick)
    {
        std::memset(out + at, value, quick ? kShort : static_cast<size_t>(count));
    }
    void QuickCopy(int64_t at, int64_t distance) { std::memcpy(out + at, out + at - distance, kShort); }
    void CopyEach(int64_t at, int64_t distance, int64_t count)
    {
        for (int64_t k = 0; k < count; ++k) {
            out[at + k] = out[at + k - distance];
        }
    }
    void Copy(int64_t to, int64_t from, int64_t count) { std::memcpy(out + to, out + from, static_cast<size_t>(count)); }
};

// The decoder's output as pixels: literal and run indices looked up in the palette and checked (their
// highest must name an entry), back-references copying pixels already looked up. The palette has a slot
// for every byte value, so no index reads outside it before the check.
struct PixelOutput {
    uint16_t* out;  // pixel memory is 64-byte aligned
    const uint16_t* palette;
    uint8_t highest;
#ifdef USE_SSE2
    __m128i most = _mm_setzero_si128();  // the highest of the quick literals, lane by lane
#endif
    void Literal(int64_t at, const uint8_t* from, int64_t length, bool quick)
    {
#ifdef USE_SSE2
        if (quick) {
            // All kShort bytes are there to read; the lanes past the literal count as 0.
            const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            __m128i inside = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), lane);
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            most = _mm_max_epu8(most, _mm_and_si128(bytes, inside));
            for (int64_t k = 0; k < length; ++k) {
                out[at + k] = palette[from[k]];
            }
            return;
        }
#else
        static_cast<void>(quick);  // the plain form checks each byte as it goes
#endif
        for (int64_t k = 0; k < length; ++k) {
            highest = from[k] > highest ? from[k] : highest;
            out[at + k] = palette[from[k]];
        }
    }
    void Run(int64_t at, uint8_t value, int64_t count, bool quick)
    {
        highest = value > highest ? value : highest;
        uint16_t pixel = palette[value];
        uint16_t* to = out + at;
        int64_t end = quick ? kShort : count;
        int64_t k = 0;
#ifdef USE_SSE2
        __m128i eight = _mm_set1_epi16(static_cast<int16_t>(pixel));
        for (; k + 8 <= end; k += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), eight);
        }
#endif
        for (; k < end; ++k) {
            to[k] = pixel;
        }
    }
    void QuickCopy(int64_t at, int64_t distance) { std::memcpy(out + at, out + at - distance, 2 * kShort); }
    void CopyEach(int64_t at, int64_t distance, int64_t count)
    {
        for (int64_t k = 0; k < count; ++k) {
            out[at + k] = out[at + k - distance];
        }
    }
    void Copy(int64_t to, int64_t from, int64_t count) { std::memcpy(out + to, out + from, 2 * static_cast<size_t>(count)); }
    uint8_t Highest() const
    {
        uint8_t h = highest;
#ifdef USE_SSE2
        alignas(16) uint8_t lanes[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), most);
        for (uint8_t l : lanes) {
            h = l > h ? l : h;
        }
#endif
        return h;
    }
};

// The packed stream's rules, for either output. Back-references copy in blocks: byte k copies byte
// k - D, so a run shorter than D is one block, and a longer one repeats the D values before it, the
// blocks from the same start doubling in length as the copy grows.
template <class Output>
bool Decode(const uint8_t* stream, int64_t m, Output& output, int64_t n)
{
    int64_t in = 0;
    int64_t written = 0;
    while (in < m) {
        uint8_t command = stream[in];
        bool roomy = in + 3 + kShort <= m && written + kShort <= n;
        if (command == 0) {  // literal: length L, then L bytes
            if (in + 2 > m || in + 2 + stream[in + 1] > m) {
                return false;
            }
            int64_t length = stream[in + 1];
            if (written + length > n) {
                return false;
            }
            output.Literal(written, stream + in + 2, length, roomy && length <= kShort);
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
            if (roomy && count <= kShort && distance >= kShort) {
                output.QuickCopy(written, distance);
            } else if (count <= kShort) {
                output.CopyEach(written, distance, count);  // a few values: one by one beats block calls
            } else {
                for (int64_t from = written - distance, to = written, left = count; left > 0;) {
                    int64_t block = to - from < left ? to - from : left;
                    output.Copy(to, from, block);
                    to += block;
                    left -= block;
                }
            }
            written += count;
            in += 3;
        } else {  // run: the next byte K times
            if (in + 2 > m || written + command > n) {
                return false;
            }
            output.Run(written, stream[in + 1], command, roomy && command <= kShort);
            written += command;
            in += 2;
        }
    }
    return written == n;
}

// Uncompressed indices: sixteen checked a step by one vector maximum as they are looked up.
bool ExpandIndices(const uint8_t* indices, int64_t count, const uint16_t* palette, int64_t entryCount, uint8_t* pixels)
{
    uint16_t* out = reinterpret_cast<uint16_t*>(pixels);
    int64_t i = 0;
    uint8_t highest = 0;
#ifdef USE_SSE2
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

// The N indices, raw or packed, as pixels: each index checked and looked up as it is decoded.
bool ReadPixels(FileReader& file, const PackedHeader& h, const uint16_t* palette, uint8_t* pixels)
{
    if (file.Remaining() < (h.compressed ? h.streamLength : h.indexCount)) {
        return false;  // before a buffer of a damaged length is asked for
    }
    uint8_t* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(h.compressed ? h.streamLength : h.indexCount) + 1];
    bool ok = bytes != nullptr;
    if (ok && !h.compressed) {
        ok = file.Read(bytes, h.indexCount) && ExpandIndices(bytes, h.indexCount, palette, h.entryCount, pixels);
    } else if (ok) {
        PixelOutput output{reinterpret_cast<uint16_t*>(pixels), palette, 0};
        ok = file.Read(bytes, h.streamLength) && Decode(bytes, h.streamLength, output, h.indexCount) &&
             (h.indexCount == 0 || output.Highest() < h.entryCount);
    }
    delete[] bytes;
    return ok;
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
    bool ok = palette && file.Read(palette, h.paletteSize) && AllocatePixels(out, h.width, h.height) &&
              ReadPixels(file, h, palette, out->pixels);
    if (ok) {
        uint8_t* rest = out->pixels + 2 * h.indexCount;
        std::memset(rest, 0, static_cast<size_t>(out->pixels + int64_t(out->pitch) * out->height - rest));
    }
    delete[] palette;
    return ok;
}

}  // namespace

bool DecodePackedStream(const uint8_t* stream, int64_t m, uint8_t* out, int64_t n)
{
    IndexOutput output{out};
    return Decode(stream, m, output, n);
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
    bool ok = packed ? LoadPacked(file, out) : LoadStandard(file, ReadU32(header + 10), path, out);
    if (!ok) {
        Discard(out);
    }
    return ok;
}
