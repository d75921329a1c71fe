// BlitKernelsAvx2.cpp: the AVX2 forms of the kernels, 16 pixels per step; chosen only on processors with AVX2.
#include "gfx/BlitKernelTables.h"

#ifdef BLIT_HAS_X86_TIERS
#include <immintrin.h>

// Everything below is compiled for AVX2. Only functions with internal linkage follow, plus the table,
// so no shared inline code can pick up the wider instructions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif
#define BLIT_KERNELS_AVX2 1

#include "gfx/BlitKernels.inl"

#if defined(__clang__)
#pragma clang attribute pop
#endif

const BlitKernelTable kBlitAvx2Kernels = KernelsOf<Avx2, Sse2>::kTable;
#endif
