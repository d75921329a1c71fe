// BmpWriter.cpp: little-endian headers and bottom-up rows for both bitmap forms.
#include "makedata/BmpWriter.h"

#include <algorithm>

#include "makedata/PackedStream.h"

namespace makedata {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// 14-byte file header; the size is patched once the file is complete.
void FileHeader(std::vector<uint8_t>& out, uint16_t reserved1, uint32_t dataOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, 0);
    Put16(out, reserved1);
    Put16(out, 0);
    Put32(out, dataOffset);
}

// Palette indices in the order the loader fills pixel memory: bottom row first, each row padded
// to the pitch with a copy of its last index (cheap to compress, never drawn).
std::vector<uint8_t> SlotOrder(const IndexedPixels& image)
{
    int slots = SurfacePitch(image.width) / 2;
    std::vector<uint8_t> order;
    order.reserve(static_cast<size_t>(slots) * image.height);
    for (int y = image.height - 1; y >= 0; y--) {
        const uint8_t* row = &image.indices[static_cast<size_t>(y) * image.width];
        order.insert(order.end(), row, row + image.width);
        for (int x = image.width; x < slots; x++) {
            order.push_back(row[image.width - 1]);
        }
    }
    return order;
}

}  // namespace

int SurfacePitch(int width) { return (2 * width + 3) / 4 * 4; }

std::vector<uint8_t> EncodeStandardBmp(const Pixels565& image)
{
    const uint32_t offset = 14 + 40 + 12;
    int pitch = SurfacePitch(image.width);
    std::vector<uint8_t> out;
    FileHeader(out, 0, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    Put32(out, static_cast<uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, 16);
    Put32(out, 3);  // bit fields: the three masks follow the header
    Put32(out, static_cast<uint32_t>(pitch * image.height));
    Put32(out, 2835);  // 72 dpi, for viewers that care
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
    for (int y = image.height - 1; y >= 0; y--) {
        for (int x = 0; x < image.width; x++) {
            Put16(out, image.At(x, y));
        }
        for (int pad = 2 * image.width; pad < pitch; pad++) {
            out.push_back(0);
        }
    }
    Patch32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> EncodePackedBmp(const IndexedPixels& image, PackedForm form)
{
    std::vector<uint8_t> indices = SlotOrder(image);
    std::vector<uint8_t> stream = form == PackedForm::Compressed ? CompressIndices(indices) : indices;
    uint32_t n = static_cast<uint32_t>(indices.size());
    uint32_t m = form == PackedForm::Compressed ? static_cast<uint32_t>(stream.size()) : 0;
    // The loader may decode in place: indices at the end of the buffer, the stream before them.
    uint32_t buffer = std::max<uint32_t>(2 * n, n + m);
    uint32_t paletteBytes = static_cast<uint32_t>(2 * image.palette.size());
    std::vector<uint8_t> out;
    FileHeader(out, 0x5851, 14 + 48 + 12 + paletteBytes);  // "QX": any non-zero value marks the form
    Put32(out, 48);
    Put32(out, static_cast<uint32_t>(image.width));
    Put32(out, static_cast<uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, buffer);
    Put32(out, 0);
    Put32(out, 0);
    Put16(out, form == PackedForm::Compressed ? 1 : 0);
    Put16(out, 0);
    Put32(out, n);
    Put32(out, m);
    Put32(out, 0);
    Put32(out, paletteBytes);
    Put32(out, static_cast<uint32_t>(image.palette.size()));
    Put32(out, 0);
    for (uint16_t c : image.palette) {
        Put16(out, c);
    }
    out.insert(out.end(), stream.begin(), stream.end());
    Patch32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace makedata
