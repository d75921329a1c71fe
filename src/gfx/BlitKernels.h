// BlitKernels.h: the pixel-row kernels behind keyed and blended copies, fills and the double-size present.
//
// Each kernel works on h rows of w 16-bit pixels; strides are signed byte steps from one row to the next
// (negative to walk a bottom-up surface from its top row down). Source and destination never overlap,
// and rows without padding between them on both sides (both strides 2 * w) are taken as one long row.
// The widest form the processor runs (AVX2, SSE4.1, SSE2, or plain C++ where there are no vectors) is
// chosen at run time; every form gives the same pixels as the plain per-pixel rules.
#pragma once

#include <cstdint>

// Copies the source rows unchanged.
void BlitCopy(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h);
// Every pixel becomes `pixel`.
void BlitFill(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel);
// Source pixels other than `key` replace the destination's.
void BlitKeyed(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
               uint16_t key);
// Each field becomes d + floor(weight * (s - d) / 64); weight 1..64.
void BlitBlend(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
               int32_t weight);
// The blend, skipping source pixels equal to `key`.
void BlitKeyedBlend(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
                    uint16_t key, int32_t weight);
// Writes each of n source pixels twice in a row: 2n destination pixels.
void BlitDoubleRow(uint16_t* dst, const uint16_t* src, int32_t n);

// The kernel forms, narrowest first. Tests and benchmarks switch between them.
enum class BlitTier { Plain, Sse2, Sse41, Avx2 };
const BlitTier kBlitTiers[] = {BlitTier::Plain, BlitTier::Sse2, BlitTier::Sse41, BlitTier::Avx2};

bool BlitTierAvailable(BlitTier tier);  // compiled in and run by this processor
BlitTier BlitBestTier();                // the widest available: the default
BlitTier BlitCurrentTier();
bool BlitUseTier(BlitTier tier);        // false, and the form unchanged, when it is not available
const char* BlitTierName(BlitTier tier);                 // "plain", "sse2", "sse41", "avx2"
bool BlitTierFromName(const char* name, BlitTier* tier);  // false for any other name
