// WaveFixture.h: wave files built in memory for the sound tests, in the chunk layouts writers use, a
// scratch folder to put them in, and a wait for the sound threads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/String.h"
#include "data/ProgramFolder.h"
#include "platform/Platform.h"

typedef std::vector<uint8_t> Bytes;

// Which chunks stand around the sample data.
enum class WaveChunks {
    Plain,       // "fmt " of 16, "data": what most tools write
    Fact,        // "fmt " of 16, a 12-byte "fact" chunk, "data"
    LongFormat,  // "fmt " of 18, "fact", "data"
    OddList,     // "fmt " of 16, a "LIST" of 5 bytes and its pad byte, "data"
    Extensible,  // "fmt " of 40 with tag 0xFFFE, the shape's tag as sub-format, "data"
};

struct WaveShape {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 8;
    uint16_t blockAlign = 0;  // 0: channels x bits / 8
    uint16_t validBits = 0;   // Extensible only; 0: bits
    uint16_t cbSize = 22;     // Extensible only
    bool knownGuid = true;    // Extensible only: the sub-format GUID ends as the standard ones do
};

inline void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void PutId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

// Sample bytes without a short period, so a skipped or repeated buffer shows.
inline Bytes Pattern(size_t count, uint32_t seed = 1)
{
    Bytes out(count);
    uint32_t x = seed;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

inline Bytes WaveFile(const Bytes& data, WaveChunks chunks = WaveChunks::Plain, WaveShape shape = WaveShape())
{
    uint16_t align = shape.blockAlign ? shape.blockAlign : static_cast<uint16_t>(shape.channels * shape.bits / 8);
    Bytes out;
    PutId(out, "RIFF");
    Put32(out, 0);  // patched below
    PutId(out, "WAVE");
    const bool extensible = chunks == WaveChunks::Extensible;
    PutId(out, "fmt ");
    Put32(out, chunks == WaveChunks::LongFormat ? 18 : extensible ? 40 : 16);
    Put16(out, extensible ? 0xFFFE : shape.formatTag);
    Put16(out, shape.channels);
    Put32(out, shape.rate);
    Put32(out, shape.rate * align);
    Put16(out, align);
    Put16(out, shape.bits);
    if (chunks == WaveChunks::LongFormat) {
        Put16(out, 0);
    }
    if (extensible) {
        const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        Put16(out, shape.cbSize);
        Put16(out, shape.validBits ? shape.validBits : shape.bits);
        Put32(out, shape.channels == 2 ? 3 : 4);  // front left and right, or front centre
        Put16(out, shape.formatTag);
        out.insert(out.end(), tail, tail + 14);
        out[out.size() - 1] ^= shape.knownGuid ? 0 : 0xFF;
    }
    if (chunks == WaveChunks::Fact || chunks == WaveChunks::LongFormat) {
        PutId(out, "fact");
        Put32(out, 4);
        Put32(out, static_cast<uint32_t>(data.size() / (align ? align : 1)));
    }
    if (chunks == WaveChunks::OddList) {
        PutId(out, "LIST");
        Put32(out, 5);
        out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0});
    }
    PutId(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    }
    return out;
}

inline Bytes Joined(const std::vector<Bytes>& buffers, size_t from = 0)
{
    Bytes out;
    for (size_t i = from; i < buffers.size(); ++i) {
        out.insert(out.end(), buffers[i].begin(), buffers[i].end());
    }
    return out;
}

inline std::vector<uint32_t> Lengths(const std::vector<Bytes>& buffers, size_t from = 0)
{
    std::vector<uint32_t> out;
    for (size_t i = from; i < buffers.size(); ++i) {
        out.push_back(static_cast<uint32_t>(buffers[i].size()));
    }
    return out;
}

// Polls every millisecond, for 20 seconds at most: whether `done` came true.
template <class Done>
bool WaitUntil(Done done)
{
    for (int i = 0; i < 20000 && !done(); ++i) {
        PlatSleep(1);
    }
    return done();
}

// Each test gets its own program folder; Put writes a file into its Data folder.
class WaveFolderTest : public ::testing::Test {
protected:
    String Put(const char* name, const Bytes& bytes)
    {
        scratch.Write(std::string("Data/") + name, bytes);
        return ProgramFolder() + "Data\\" + name;
    }

    ScratchFolder scratch;
};
