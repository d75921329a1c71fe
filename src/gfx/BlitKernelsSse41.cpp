// BlitKernelsSse41.cpp: the SSE2 kernels with SSE4.1's one-instruction select; chosen only where the
// processor has SSE4.1 and not AVX2.
#include "gfx/BlitKernelTables.h"

#ifdef BLIT_HAS_X86_TIERS
#include <smmintrin.h>

// As in BlitKernelsAvx2.cpp: only internal functions and the table are compiled for the newer set.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse4.1"))), apply_to = function)
#else
#pragma GCC target("sse4.1")
#endif
#define BLIT_KERNELS_SSE41 1

#include "gfx/BlitKernels.inl"

#if defined(__clang__)
#pragma clang attribute pop
#endif

const BlitKernelTable kBlitSse41Kernels = KernelsOf<Sse2, Sse2Quad>::kTable;
#endif
