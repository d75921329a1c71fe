// BlitKernels.inl: the kernel templates over one vector width; included by BlitKernels.cpp (SSE2),
// BlitKernelsSse41.cpp and BlitKernelsAvx2.cpp. The includer provides <cstdint>, the intrinsics and
// BlitKernelTables.h first. Everything here has internal linkage, so the inclusions never mix their code.

namespace {

struct Sse2 {
    using T = __m128i;
    static const int32_t kLanes = 8;
    static T Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint16_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T Set1(int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
    static T Eq(T a, T b) { return _mm_cmpeq_epi16(a, b); }
    static T Select(T mask, T ifSet, T ifClear)
    {
#if defined(BLIT_KERNELS_SSE41) || defined(BLIT_KERNELS_AVX2)
        return _mm_blendv_epi8(ifClear, ifSet, mask);  // one instruction where SSE4.1 is there
#else
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
#endif
    }
    // A loaded value used twice: the select overwrites one copy and its mask is made from the other.
    // Without this the compiler loads it twice rather than copying a register, and the 16-byte keyed
    // copy becomes bound by loads.
    static T Held(T v)
    {
#if defined(BLIT_KERNELS_SSE41) && !defined(__AVX__)
        __asm__("" : "+x"(v));
#endif
        return v;
    }
    static T And(T a, T b) { return _mm_and_si128(a, b); }
    static T Or(T a, T b) { return _mm_or_si128(a, b); }
    static T Add(T a, T b) { return _mm_add_epi16(a, b); }
    static T Sub(T a, T b) { return _mm_sub_epi16(a, b); }
    static T Mul(T a, T b) { return _mm_mullo_epi16(a, b); }
    template <int N> static T ShiftRight(T a) { return _mm_srli_epi16(a, N); }
    template <int N> static T ShiftRightSigned(T a) { return _mm_srai_epi16(a, N); }
    template <int N> static T ShiftLeft(T a) { return _mm_slli_epi16(a, N); }
    static void StoreDoubled(uint16_t* p, T v)
    {
        Store(p, _mm_unpacklo_epi16(v, v));
        Store(p + kLanes, _mm_unpackhi_epi16(v, v));
    }
};

// The low four lanes of an SSE2 register, for rows of 4 to 7 pixels (glyphs are often that narrow).
struct Sse2Quad : Sse2 {
    static const int32_t kLanes = 4;
    static T Load(const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint16_t* p, T v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
};

#ifdef BLIT_KERNELS_AVX2
struct Avx2 {
    using T = __m256i;
    static const int32_t kLanes = 16;
    static T Load(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint16_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T Set1(int32_t v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
    static T Eq(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
    static T Select(T mask, T ifSet, T ifClear) { return _mm256_blendv_epi8(ifClear, ifSet, mask); }
    static T Held(T v) { return v; }
    static T And(T a, T b) { return _mm256_and_si256(a, b); }
    static T Or(T a, T b) { return _mm256_or_si256(a, b); }
    static T Add(T a, T b) { return _mm256_add_epi16(a, b); }
    static T Sub(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T Mul(T a, T b) { return _mm256_mullo_epi16(a, b); }
    template <int N> static T ShiftRight(T a) { return _mm256_srli_epi16(a, N); }
    template <int N> static T ShiftRightSigned(T a) { return _mm256_srai_epi16(a, N); }
    template <int N> static T ShiftLeft(T a) { return _mm256_slli_epi16(a, N); }
    static void StoreDoubled(uint16_t* p, T v)
    {
        // Unpacking works inside 128-bit halves: put quarters 0, 2 | 1, 3 side by side first.
        T q = _mm256_permute4x64_epi64(v, 0xD8);
        Store(p, _mm256_unpacklo_epi16(q, q));
        Store(p + kLanes, _mm256_unpackhi_epi16(q, q));
    }
};
#endif

#include "gfx/BlitKernelOps.inl"

// Rows of Count vectors, Count - 1 of A from the row's start and one of B ending at its end, overlapping
// where the row is shorter than all of them (stones and glyphs). All are computed from the untouched
// destination before any is stored, so overlapped pixels are never blended twice.
template <class A, class B, int Count, class Op>
void RowsOfFixedVectors(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w,
                        int32_t h, const Op& op)
{
    const int32_t last = w - B::kLanes;
    for (int32_t y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        const uint16_t* s = reinterpret_cast<const uint16_t*>(src);
        typename A::T head[Count - 1];
        for (int32_t i = 0; i < Count - 1; ++i) {
            head[i] = op.template Apply<A>(A::Load(s + i * A::kLanes), A::Load(d + i * A::kLanes));
        }
        typename B::T tail = op.template Apply<B>(B::Load(s + last), B::Load(d + last));
        for (int32_t i = 0; i < Count - 1; ++i) {
            A::Store(d + i * A::kLanes, head[i]);
        }
        B::Store(d + last, tail);
    }
}

// The first `count` pixels (a whole number of vectors) of a row; long rows (whole surfaces taken as one
// row) four vectors a step for the keyed copy, two for the blends (whose vector form needs more registers).
template <class V, class Op>
void ApplyVectors(uint16_t* d, const uint16_t* s, int32_t count, const Op& op)
{
    const int32_t lanes = V::kLanes;
    int32_t x = 0;
    for (; Op::kFourAStep && x + 4 * lanes <= count; x += 4 * lanes) {
        typename V::T a = op.template Apply<V>(V::Load(s + x), V::Load(d + x));
        typename V::T b = op.template Apply<V>(V::Load(s + x + lanes), V::Load(d + x + lanes));
        typename V::T c = op.template Apply<V>(V::Load(s + x + 2 * lanes), V::Load(d + x + 2 * lanes));
        typename V::T e = op.template Apply<V>(V::Load(s + x + 3 * lanes), V::Load(d + x + 3 * lanes));
        V::Store(d + x, a);
        V::Store(d + x + lanes, b);
        V::Store(d + x + 2 * lanes, c);
        V::Store(d + x + 3 * lanes, e);
    }
    for (; x + 2 * lanes <= count; x += 2 * lanes) {
        typename V::T a = op.template Apply<V>(V::Load(s + x), V::Load(d + x));
        typename V::T b = op.template Apply<V>(V::Load(s + x + lanes), V::Load(d + x + lanes));
        V::Store(d + x, a);
        V::Store(d + x + lanes, b);
    }
    if (x < count) {
        V::Store(d + x, op.template Apply<V>(V::Load(s + x), V::Load(d + x)));
    }
}

// Rows of one vector or of more than three, all alike, so the plan is made once per call. A ragged row
// ends with a vector overlapping the one before; it is computed from the untouched destination before
// the full vectors are stored, and stored after them.
template <class V, class Op>
void RowsOfVectors(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
                   const Op& op)
{
    const int32_t lanes = V::kLanes;
    const int32_t full = w - w % lanes;
    const int32_t last = w - lanes;
    for (int32_t y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        const uint16_t* s = reinterpret_cast<const uint16_t*>(src);
        if (full == w) {
            ApplyVectors<V>(d, s, full, op);
            continue;
        }
        typename V::T tail = op.template Apply<V>(V::Load(s + last), V::Load(d + last));
        ApplyVectors<V>(d, s, full, op);
        V::Store(d + last, tail);
    }
}

// Rows at least one V wide; N is the next narrower vector, which ends a row when it covers the rest.
template <class V, class N, class Op>
void RowsFitting(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
                 const Op& op)
{
    // Up to three vectors a row, the count is fixed for the call: no loop to set up per row.
    if (w == V::kLanes || w > 3 * V::kLanes) {
        RowsOfVectors<V>(dst, dstStride, src, srcStride, w, h, op);
    } else if (w <= V::kLanes + N::kLanes) {
        RowsOfFixedVectors<V, N, 2>(dst, dstStride, src, srcStride, w, h, op);
    } else if (w <= 2 * V::kLanes) {
        RowsOfFixedVectors<V, V, 2>(dst, dstStride, src, srcStride, w, h, op);
    } else if (w <= 2 * V::kLanes + N::kLanes) {
        RowsOfFixedVectors<V, N, 3>(dst, dstStride, src, srcStride, w, h, op);
    } else {
        RowsOfFixedVectors<V, V, 3>(dst, dstStride, src, srcStride, w, h, op);
    }
}

// The widest vector that fits the rows (Narrow is the next form below Wide); rows under four pixels go
// pixel by pixel.
template <class Wide, class Narrow, class Op>
void RowsOf(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h,
            const Op& op)
{
    if (w >= Wide::kLanes) {
        RowsFitting<Wide, Narrow>(dst, dstStride, src, srcStride, w, h, op);
    } else if (w >= Narrow::kLanes) {
        RowsFitting<Narrow, Sse2Quad>(dst, dstStride, src, srcStride, w, h, op);
    } else if (w >= Sse2Quad::kLanes) {
        RowsFitting<Sse2Quad, Sse2Quad>(dst, dstStride, src, srcStride, w, h, op);
    } else {
        for (int32_t y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
            uint16_t* d = reinterpret_cast<uint16_t*>(dst);
            const uint16_t* s = reinterpret_cast<const uint16_t*>(src);
            for (int32_t x = 0; x < w; ++x) {
                d[x] = op.Apply(s[x], d[x]);
            }
        }
    }
}

// Copies are idempotent, so a ragged row ends with one vector overlapping the previous one.
template <class V>
bool CopyRowOfVectors(uint16_t* d, const uint16_t* s, int32_t w)
{
    const int32_t lanes = V::kLanes;
    if (w < lanes) {
        return false;
    }
    int32_t x = 0;
    for (; x + 4 * lanes <= w; x += 4 * lanes) {
        typename V::T a = V::Load(s + x);
        typename V::T b = V::Load(s + x + lanes);
        typename V::T c = V::Load(s + x + 2 * lanes);
        typename V::T e = V::Load(s + x + 3 * lanes);
        V::Store(d + x, a);
        V::Store(d + x + lanes, b);
        V::Store(d + x + 2 * lanes, c);
        V::Store(d + x + 3 * lanes, e);
    }
    for (; x + lanes <= w; x += lanes) {
        V::Store(d + x, V::Load(s + x));
    }
    if (x < w) {
        V::Store(d + w - lanes, V::Load(s + w - lanes));
    }
    return true;
}

template <class Wide, class Narrow>
void CopyRowsOf(uint8_t* dst, intptr_t dstStride, const uint8_t* src, intptr_t srcStride, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        const uint16_t* s = reinterpret_cast<const uint16_t*>(src);
        if (!CopyRowOfVectors<Wide>(d, s, w) && !CopyRowOfVectors<Narrow>(d, s, w) &&
            !CopyRowOfVectors<Sse2Quad>(d, s, w)) {
            for (int32_t x = 0; x < w; ++x) {
                d[x] = s[x];
            }
        }
    }
}

template <class V>
void FillRowsOf(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel)
{
    typename V::T v = V::Set1(pixel);
    for (int32_t y = 0; y < h; ++y, dst += dstStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        int32_t x = 0;
        for (; x + 4 * V::kLanes <= w; x += 4 * V::kLanes) {
            V::Store(d + x, v);
            V::Store(d + x + V::kLanes, v);
            V::Store(d + x + 2 * V::kLanes, v);
            V::Store(d + x + 3 * V::kLanes, v);
        }
        for (; x + V::kLanes <= w; x += V::kLanes) {
            V::Store(d + x, v);
        }
        for (; x < w; ++x) {
            d[x] = pixel;
        }
    }
}

template <class V>
void DoubleRowOf(uint16_t* dst, const uint16_t* src, int32_t n)
{
    int32_t x = 0;
    for (; x + V::kLanes <= n; x += V::kLanes) {
        V::StoreDoubled(dst + 2 * x, V::Load(src + x));
    }
    for (; x < n; ++x) {
        dst[2 * x] = src[x];
        dst[2 * x + 1] = src[x];
    }
}

// The table of one vector width (Narrow is the form below Wide), compiled with its includer's target.
template <class Wide, class Narrow>
struct KernelsOf {
    static void Copy(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h)
    {
        CopyRowsOf<Wide, Narrow>(dst, ds, src, ss, w, h);
    }
    static void Fill(uint8_t* dst, intptr_t dstStride, int32_t w, int32_t h, uint16_t pixel)
    {
        FillRowsOf<Wide>(dst, dstStride, w, h, pixel);
    }
    static void Keyed(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, uint16_t key)
    {
        RowsOf<Wide, Narrow>(dst, ds, src, ss, w, h, KeyedOp{key});
    }
    static void Blend(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h, int32_t weight)
    {
        RowsOf<Wide, Narrow>(dst, ds, src, ss, w, h, BlendOp{weight});
    }
    static void KeyedBlend(uint8_t* dst, intptr_t ds, const uint8_t* src, intptr_t ss, int32_t w, int32_t h,
                           uint16_t key, int32_t weight)
    {
        RowsOf<Wide, Narrow>(dst, ds, src, ss, w, h, KeyedBlendOp{key, weight});
    }
    static void DoubleRow(uint16_t* dst, const uint16_t* src, int32_t n) { DoubleRowOf<Wide>(dst, src, n); }

    static constexpr BlitKernelTable kTable = {Copy, Fill, Keyed, Blend, KeyedBlend, DoubleRow};
};

}  // namespace
