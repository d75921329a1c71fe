// BlitKernels.h: the pixel-row kernels behind keyed and blended copies, fills and the double-size present.
//
// Each kernel works on h rows of w 16-bit pixels; strides are signed byte steps from one row to the next
// (negative to walk a bottom-up surface from its top row down). Source and destination never overlap,
// and rows without padding between them on both sides (both strides 2 * w) are taken as one long row.
// The wide (AVX2) forms are chosen at run time where the processor has them; every form gives the
// same pixels as the plain per-pixel rules.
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

// Whether the processor runs the wide forms; tests and benchmarks switch between forms with BlitUseWide.
bool BlitWideAvailable();
void BlitUseWide(bool wide);  // ignored (stays narrow) where the wide forms are not available
