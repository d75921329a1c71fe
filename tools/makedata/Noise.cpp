// Noise.cpp: integer hashing on a lattice, smoothstep-interpolated.
#include "makedata/Noise.h"

#include <cmath>

namespace makedata {

// An xorshift step: a state of 0 would stay 0 for good, so the state must start at something else.
uint32_t Random::Next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Random::Uniform(float lo, float hi)
{
    // The top 24 bits fit a float exactly, and dividing by 2^24 keeps the fraction below 1.
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f;
}

namespace {

float Lattice(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates hash as well as positive ones.
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float ValueNoise(float x, float y, uint32_t seed)
{
    // Floor, not truncation, keeps the fractions in 0..1 below zero: x = -0.25 lies in cell -1 at
    // 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = Smooth(x - fx), ty = Smooth(y - fy);
    float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Dividing by the summed amplitudes brings the result back to 0..1; three octaves add up to 0.875.
// At least one octave is required, or this divides 0 by 0.
float Fbm(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; i++) {
        sum += ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace makedata
