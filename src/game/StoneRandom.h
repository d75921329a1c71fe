// StoneRandom.h: the generator the board's new stones take their colours from, apart from every other draw.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

// Its own state, so writing a file (whose salt comes from the process-wide generator) never changes
// the stones that follow: a level's stones depend on its seed and its inputs only. Seeded with s it
// gives the very values the process-wide generator gives after PlatSeedRandom(s).
class StoneRandom {
public:
    explicit StoneRandom(uint32_t seed = 0) { Seed(seed); }
    void Seed(uint32_t seed) { PlatSeedRandomState(&state, seed); }
    int32_t Next() { return PlatNextRandom(&state); }  // non-negative

private:
    PlatRandomState state;
};
