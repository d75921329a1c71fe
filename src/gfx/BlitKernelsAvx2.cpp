// BlitKernelsAvx2.cpp: the AVX2 forms of the kernels, 16 pixels per step; chosen only on processors with AVX2.
#include <cstdint>
#include <immintrin.h>

#include "gfx/BlitKernelsWide.h"

// Everything below is compiled for AVX2. Only functions with internal linkage follow, plus the table,
// so no shared inline code can pick up the wider instructions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif
#define BLIT_KERNELS_AVX2 1

#include "gfx/BlitKernels.inl"

namespace {

void CopyWide(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h)
{
    CopyRowsOf<Avx2, Sse2>(dst, ds, src, ss, w, h);
}
void FillWide(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel)
{
    FillRowsOf<Avx2>(dst, dstStride, w, h, pixel);
}
void KeyedWide(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key)
{
    RowsOf<Avx2, Sse2>(dst, ds, src, ss, w, h, KeyedOp{key});
}
void BlendWide(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, int32_t weight)
{
    RowsOf<Avx2, Sse2>(dst, ds, src, ss, w, h, BlendOp{weight});
}
void KeyedBlendWide(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key,
                    int32_t weight)
{
    RowsOf<Avx2, Sse2>(dst, ds, src, ss, w, h, KeyedBlendOp{key, weight});
}
void DoubleRowWide(uint16_t* dst, const uint16_t* src, int32_t n) { DoubleRowOf<Avx2>(dst, src, n); }

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#endif

const BlitKernelTable kBlitWideKernels = {CopyWide, FillWide, KeyedWide, BlendWide, KeyedBlendWide, DoubleRowWide};
