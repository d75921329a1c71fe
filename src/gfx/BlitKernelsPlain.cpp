// BlitKernelsPlain.cpp: the kernels in plain C++, pixel by pixel, for targets without vector units.
#include <cstdint>
#include <cstring>

#include "gfx/BlitKernelTables.h"

namespace {

#include "gfx/BlitKernelOps.inl"

// Strides count bytes while w counts pixels, so rows advance on the byte pointers and are viewed
// as 16-bit pixels only inside a row. Each result depends on the source pixel and the old
// destination pixel at the same position, so the order of rows does not matter.
template <class Op>
void PlainRows(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
               const Op& op)
{
    for (int32_t y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        const uint16_t* s = reinterpret_cast<const uint16_t*>(src);
        for (int32_t x = 0; x < w; ++x) {
            d[x] = op.Apply(s[x], d[x]);
        }
    }
}

// Either stride may be negative: Gf2D's present passes the source's top row with minus its pitch
// to walk a bottom-up surface downward. Source and destination rows must not overlap, because
// memcpy does the copying.
void Copy(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; ++y, dst += ds, src += ss) {
        std::memcpy(dst, src, 2 * static_cast<size_t>(w));
    }
}

void Fill(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel)
{
    for (int32_t y = 0; y < h; ++y, dst += dstStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        for (int32_t x = 0; x < w; ++x) {
            d[x] = pixel;
        }
    }
}

void Keyed(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key)
{
    PlainRows(dst, ds, src, ss, w, h, KeyedOp{key});
}

void Blend(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, int32_t weight)
{
    PlainRows(dst, ds, src, ss, w, h, BlendOp{weight});
}

void KeyedBlend(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key,
                int32_t weight)
{
    PlainRows(dst, ds, src, ss, w, h, KeyedBlendOp{key, weight});
}

// n counts source pixels, so dst needs room for 2 * n: with n = 3, dst[0] to dst[5] are written.
void DoubleRow(uint16_t* dst, const uint16_t* src, int32_t n)
{
    for (int32_t x = 0; x < n; ++x) {
        dst[2 * x] = src[x];
        dst[2 * x + 1] = src[x];
    }
}

}  // namespace

// Entries are matched to the table's fields by position.
const BlitKernelTable kBlitPlainKernels = {Copy, Fill, Keyed, Blend, KeyedBlend, DoubleRow};
