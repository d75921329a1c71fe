// BlitKernels.cpp: the SSE2 kernels (the x86-64 baseline) and the run-time choice of the wide ones.
#include "gfx/BlitKernels.h"

#include <atomic>
#include <cstdint>
#include <emmintrin.h>

#include "gfx/BlitKernelsWide.h"

#include "gfx/BlitKernels.inl"

namespace {

const BlitKernelTable& kNarrow = KernelsOf<Sse2, Sse2Quad>::kTable;

#if defined(__EMSCRIPTEN__)
// WebAssembly runs the SSE2 kernels on its SIMD; it has no AVX2 tier to choose.
bool ProcessorHasWide() { return false; }
const BlitKernelTable& kWide = kNarrow;
#else
bool ProcessorHasWide()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const BlitKernelTable& kWide = kBlitWideKernels;
#endif

const BlitKernelTable* DefaultTable() { return ProcessorHasWide() ? &kWide : &kNarrow; }

std::atomic<const BlitKernelTable*> chosen{nullptr};

const BlitKernelTable& Table()
{
    const BlitKernelTable* t = chosen.load(std::memory_order_relaxed);
    if (!t) {
        t = DefaultTable();
        chosen.store(t, std::memory_order_relaxed);
    }
    return *t;
}

// Rows that follow each other without padding, on both sides, are one long row (the upward stride of a
// whole surface). The library's memset and memcpy would do the plain work as fast, but under callgrind
// they cost one counted instruction per byte; the vector loops keep the counts meaningful.
void MergeRows(intptr_t dstStride, intptr_t srcStride, int32_t& w, int32_t& h)
{
    if (dstStride == 2 * intptr_t(w) && srcStride == dstStride && int64_t(w) * h <= INT32_MAX) {
        w *= h;
        h = 1;
    }
}

}  // namespace

void BlitCopy(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h)
{
    MergeRows(dstStride, srcStride, w, h);
    Table().copy(dst, dstStride, src, srcStride, w, h);
}

void BlitFill(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel)
{
    MergeRows(dstStride, dstStride, w, h);
    Table().fill(dst, dstStride, w, h, pixel);
}

void BlitKeyed(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
               uint16_t key)
{
    MergeRows(dstStride, srcStride, w, h);
    Table().keyed(dst, dstStride, src, srcStride, w, h, key);
}

void BlitBlend(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
               int32_t weight)
{
    MergeRows(dstStride, srcStride, w, h);
    Table().blend(dst, dstStride, src, srcStride, w, h, weight);
}

void BlitKeyedBlend(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
                    uint16_t key, int32_t weight)
{
    MergeRows(dstStride, srcStride, w, h);
    Table().keyedBlend(dst, dstStride, src, srcStride, w, h, key, weight);
}

void BlitDoubleRow(uint16_t* dst, const uint16_t* src, int32_t n) { Table().doubleRow(dst, src, n); }

bool BlitWideAvailable() { return ProcessorHasWide(); }

void BlitUseWide(bool wide) { chosen.store(wide && ProcessorHasWide() ? &kWide : &kNarrow); }
