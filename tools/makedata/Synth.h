// Synth.h: the game's three sounds, synthesised from sines and seeded noise (no recordings).
#pragma once

#include <cstdint>
#include <vector>

namespace makedata {

constexpr uint32_t kSampleRate = 22050;  // mono, 16 bits

// The menu music: sixteen seconds of bells, pad, bass and a slow tune over eight bars. Notes that
// ring past the end are folded back onto the beginning, so the loop has no seam and no click.
std::vector<int16_t> MenuTune();
// A crisp burst when a group is picked: a crack, a falling pop and a few glassy chimes.
std::vector<int16_t> BoomSound();
// A soft tock when a stone lands.
std::vector<int16_t> FallSound();

}  // namespace makedata
