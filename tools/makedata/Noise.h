// Noise.h: seeded random numbers and smooth value noise, so every run draws the same pictures.
#pragma once

#include <cstdint>

namespace makedata {

// xorshift32: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();
    float Uniform(float lo, float hi);  // lo <= v < hi

private:
    uint32_t state_;
};

float ValueNoise(float x, float y, uint32_t seed);             // 0..1, smooth, period-free
float Fbm(float x, float y, int octaves, uint32_t seed);       // sum of octaves, 0..1

}  // namespace makedata
