// WaveWriter.cpp: little-endian chunks of a PCM wave file.
#include "makedata/WaveWriter.h"

namespace makedata {

namespace {

// Appends the low `bytes` bytes of `v`, least significant first: 0x1234 with 2 bytes goes out as
// 34 12.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void Tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, uint32_t sampleRate)
{
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    // Everything after this field counts: "WAVE", the format chunk, the fact chunk, then the data
    // chunk with its header. Three samples give 4 + 24 + 12 + 14 = 54.
    Put(out, 4 + (8 + 16) + 12 + (8 + dataBytes), 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, sampleRate, 4);
    Put(out, sampleRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    Tag(out, "fact");
    Put(out, 4, 4);
    Put(out, static_cast<uint32_t>(samples.size()), 4);
    Tag(out, "data");
    Put(out, dataBytes, 4);
    for (int16_t s : samples) {
        // Going through uint16_t keeps the two's complement bits: -2 is written as FE FF.
        Put(out, static_cast<uint16_t>(s), 2);
    }
    return out;
}

}  // namespace makedata
