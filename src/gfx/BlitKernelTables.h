// BlitKernelTables.h: the table of one kernel form and the forms this build has.
#pragma once

#include <cstdint>

// The vector forms exist where the compiler has SSE2 (x86, or WebAssembly SIMD through its SSE2
// header); SSE4.1 and AVX2 only on x86, where they are chosen after the processor has been asked.
// VM_PLAIN_KERNELS leaves every vector form out, as on a target without any.
#if !defined(VM_PLAIN_KERNELS) && defined(__SSE2__)
#define BLIT_HAS_SSE2 1
#if defined(__x86_64__) || defined(__i386__)
#define BLIT_HAS_X86_TIERS 1
#endif
#endif

struct BlitKernelTable {
    void (*copy)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h);
    void (*fill)(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel);
    void (*keyed)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key);
    void (*blend)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, int32_t weight);
    void (*keyedBlend)(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key,
                       int32_t weight);
    void (*doubleRow)(uint16_t* dst, const uint16_t* src, int32_t n);
};

// Plain C++, for every target (BlitKernelsPlain.cpp).
extern const BlitKernelTable kBlitPlainKernels;
#ifdef BLIT_HAS_X86_TIERS
// Compiled for SSE4.1 and AVX2; only used after the processor has been asked.
extern const BlitKernelTable kBlitSse41Kernels;
extern const BlitKernelTable kBlitAvx2Kernels;
#endif
