// BlitKernelsWide.h: the table of kernel forms; BlitKernelsAvx2.cpp provides the wide one.
#pragma once

#include <cstdint>

struct BlitKernelTable {
    void (*copy)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h);
    void (*fill)(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel);
    void (*keyed)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key);
    void (*blend)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, int32_t weight);
    void (*keyedBlend)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key,
                       int32_t weight);
    void (*doubleRow)(uint16_t* dst, const uint16_t* src, int32_t n);
};

// Compiled for AVX2; only used after the processor has been asked.
extern const BlitKernelTable kBlitWideKernels;
