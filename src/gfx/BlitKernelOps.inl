// BlitKernelOps.inl: the per-pixel rules of the keyed and blended copies, each with its vector form as a
// template over the vector type; included inside the anonymous namespace of every kernel table's file.

// One field of 5-6-5 blended in 16-bit lanes: d + floor(w * (s - d) / 64), with the arithmetic shift
// doing the floor. Fields are at most 6 bits, so w * (s - d) stays within +-4032.
template <class V, int Shift, int Mask>
typename V::T BlendField(typename V::T s, typename V::T d, typename V::T w)
{
    typename V::T mask = V::Set1(Mask);
    typename V::T sf = V::And(V::template ShiftRight<Shift>(s), mask);
    typename V::T df = V::And(V::template ShiftRight<Shift>(d), mask);
    typename V::T f = V::Add(df, V::template ShiftRightSigned<6>(V::Mul(V::Sub(sf, df), w)));
    return V::template ShiftLeft<Shift>(f);
}

template <class V>
typename V::T BlendPixels(typename V::T s, typename V::T d, typename V::T w)
{
    return V::Or(V::Or(BlendField<V, 11, 0x1F>(s, d, w), BlendField<V, 5, 0x3F>(s, d, w)), BlendField<V, 0, 0x1F>(s, d, w));
}

inline uint16_t BlendPixel(uint32_t s, uint32_t d, int32_t w)
{
    int32_t r = int32_t(d >> 11) + ((w * (int32_t(s >> 11) - int32_t(d >> 11))) >> 6);
    int32_t g = int32_t((d >> 5) & 0x3F) + ((w * (int32_t((s >> 5) & 0x3F) - int32_t((d >> 5) & 0x3F))) >> 6);
    int32_t b = int32_t(d & 0x1F) + ((w * (int32_t(s & 0x1F) - int32_t(d & 0x1F))) >> 6);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// A select without a branch: keys are unpredictable, pixel by pixel.
inline uint16_t Pick(bool first, uint16_t a, uint16_t b)
{
    uint16_t mask = static_cast<uint16_t>(-static_cast<int32_t>(first));
    return static_cast<uint16_t>((a & mask) | (b & ~mask));
}

struct KeyedOp {
    static const bool kFourAStep = true;
    uint16_t key;
    template <class V> typename V::T Apply(typename V::T s, typename V::T d) const
    {
        typename V::T held = V::Held(s);
        return V::Select(V::Eq(held, V::Set1(key)), d, held);
    }
    uint16_t Apply(uint16_t s, uint16_t d) const { return Pick(s == key, d, s); }
};

struct BlendOp {
    static const bool kFourAStep = false;
    int32_t weight;
    template <class V> typename V::T Apply(typename V::T s, typename V::T d) const
    {
        return BlendPixels<V>(s, d, V::Set1(weight));
    }
    uint16_t Apply(uint16_t s, uint16_t d) const { return BlendPixel(s, d, weight); }
};

struct KeyedBlendOp {
    static const bool kFourAStep = false;
    uint16_t key;
    int32_t weight;
    template <class V> typename V::T Apply(typename V::T s, typename V::T d) const
    {
        return V::Select(V::Eq(s, V::Set1(key)), d, BlendPixels<V>(s, d, V::Set1(weight)));
    }
    uint16_t Apply(uint16_t s, uint16_t d) const { return Pick(s == key, d, BlendPixel(s, d, weight)); }
};

