// BlitKernels.cpp: the SSE2 kernels (the x86-64 baseline) and the run-time choice of a kernel form.
#include "gfx/BlitKernels.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "gfx/BlitKernelTables.h"

#ifdef BLIT_HAS_SSE2
#include <emmintrin.h>

#include "gfx/BlitKernels.inl"
#endif

namespace {

#ifdef BLIT_HAS_SSE2
const BlitKernelTable& kSse2 = KernelsOf<Sse2, Sse2Quad>::kTable;
#endif

// Forms left out of the build match none of the tests and reach the last line, which is true for
// Plain alone; so on a build without the x86 tiers, asking for Avx2 gives false.
bool ProcessorRuns(BlitTier tier)
{
#ifdef BLIT_HAS_X86_TIERS
    // Fills in the processor data that __builtin_cpu_supports reads, which matters if a kernel is
    // first used during static initialisation.
    __builtin_cpu_init();
    if (tier == BlitTier::Avx2) {
        return __builtin_cpu_supports("avx2");
    }
    if (tier == BlitTier::Sse41) {
        return __builtin_cpu_supports("sse4.1");
    }
#endif
#ifdef BLIT_HAS_SSE2
    // No run-time question here: a build with __SSE2__ defined already assumes these instructions
    // everywhere.
    if (tier == BlitTier::Sse2) {
        return true;
    }
#endif
    return tier == BlitTier::Plain;
}

const BlitKernelTable* TableOf(BlitTier tier)
{
    switch (tier) {
#ifdef BLIT_HAS_X86_TIERS
    case BlitTier::Avx2:
        return &kBlitAvx2Kernels;
    case BlitTier::Sse41:
        return &kBlitSse41Kernels;
#endif
#ifdef BLIT_HAS_SSE2
    case BlitTier::Sse2:
        return &kSse2;
#endif
    // A form that is not compiled in also ends here, so callers ask ProcessorRuns first to tell it
    // from a real request for Plain.
    default:
        return &kBlitPlainKernels;
    }
}

// Null until the first kernel call or BlitUseTier; Table() takes null as the sign that no form has
// been picked.
std::atomic<const BlitKernelTable*> chosen{nullptr};
std::atomic<BlitTier> chosenTier{BlitTier::Plain};

const BlitKernelTable& Table()
{
    const BlitKernelTable* t = chosen.load(std::memory_order_relaxed);
    // Threads that meet here together work out the same best form, so storing it twice changes
    // nothing.
    if (!t) {
        BlitTier best = BlitBestTier();
        chosenTier.store(best, std::memory_order_relaxed);
        t = TableOf(best);
        chosen.store(t, std::memory_order_relaxed);
    }
    return *t;
}

// Rows that follow each other without padding, on both sides, are one long row (the upward stride of a
// whole surface). The library's memset and memcpy would do the plain work as fast, but under callgrind
// they cost one counted instruction per byte; the vector loops keep the counts meaningful.
void MergeRows(intptr_t dstStride, intptr_t srcStride, int32_t& w, int32_t& h)
{
    // For example, 640 x 480 with both strides 1280 becomes one row of 307200 pixels. A width of 3
    // with stride 8 keeps its rows, as does a negative stride. The product is taken in 64 bits
    // because w must still hold it.
    if (dstStride == 2 * intptr_t(w) && srcStride == dstStride && int64_t(w) * h <= INT32_MAX) {
        w *= h;
        h = 1;
    }
}

}  // namespace

void BlitCopy(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h)
{
    MergeRows(dstStride, srcStride, w, h);
    // Rows of 4 KiB or more (whole surfaces taken as one row) are the C library's memcpy, which moves
    // them with the processor's fast string moves where it has them.
    if (w >= 2048) {
        for (int32_t y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
            std::memcpy(dst, src, 2 * static_cast<size_t>(w));
        }
        return;
    }
    Table().copy(dst, dstStride, src, srcStride, w, h);
}

void BlitFill(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel)
{
    MergeRows(dstStride, dstStride, w, h);
    // A pixel of two equal bytes (black, white) is the C library's memset, which where the processor
    // has fast string stores writes whole lines without reading them first: a clear at half the cost.
    if ((pixel >> 8) == (pixel & 0xFF)) {
        for (int32_t y = 0; y < h; ++y, dst += dstStride) {
            std::memset(dst, pixel & 0xFF, 2 * static_cast<size_t>(w > 0 ? w : 0));
        }
        return;
    }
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

bool BlitTierAvailable(BlitTier tier) { return ProcessorRuns(tier); }

BlitTier BlitBestTier()
{
    // Widest first, so the first hit is the answer: with SSE4.1 but no AVX2, the second step
    // returns.
    for (BlitTier tier : {BlitTier::Avx2, BlitTier::Sse41, BlitTier::Sse2}) {
        if (ProcessorRuns(tier)) {
            return tier;
        }
    }
    return BlitTier::Plain;
}

BlitTier BlitCurrentTier()
{
    // Forces the choice; before any kernel call chosenTier would still hold its initial Plain.
    Table();
    return chosenTier.load(std::memory_order_relaxed);
}

bool BlitUseTier(BlitTier tier)
{
    // Tested before either store, so a refusal leaves table and tier as they were.
    if (!ProcessorRuns(tier)) {
        return false;
    }
    chosenTier.store(tier, std::memory_order_relaxed);
    chosen.store(TableOf(tier), std::memory_order_relaxed);
    return true;
}

const char* BlitTierName(BlitTier tier)
{
    switch (tier) {
    case BlitTier::Sse2:
        return "sse2";
    case BlitTier::Sse41:
        return "sse41";
    case BlitTier::Avx2:
        return "avx2";
    default:
        return "plain";
    }
}

bool BlitTierFromName(const char* name, BlitTier* tier)
{
    // Compares with BlitTierName's own strings, exactly and case-sensitively; without a match
    // *tier is not written.
    for (BlitTier t : kBlitTiers) {
        if (std::strcmp(name, BlitTierName(t)) == 0) {
            *tier = t;
            return true;
        }
    }
    return false;
}
