// WaveWriter.h: mono 16-bit wave files in the layout the game reads.
#pragma once

#include <cstdint>
#include <vector>

namespace makedata {

// "RIFF" "WAVE", a 16-byte format chunk, a 12-byte fact chunk (the sample count) and the data
// chunk. The game skips exactly 12 bytes between format and data, so the fact chunk is required.
std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, uint32_t sampleRate);

}  // namespace makedata
