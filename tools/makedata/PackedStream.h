// PackedStream.h: the compressed index stream of packed bitmaps (literals, back-references, runs).
#pragma once

#include <cstdint>
#include <vector>

namespace makedata {

// Command forms the game's loader decodes: 0 L bytes... (literal of 1..255), 1 D R (copy R bytes
// from D back, byte by byte), K V with K 2..255 (V repeated K times). The encoder is greedy: at
// each position it takes the longer of the run and the best back-reference within 255 bytes.
std::vector<uint8_t> CompressIndices(const std::vector<uint8_t>& indices);

}  // namespace makedata
