// StreamValues.cpp: 32-bit values as 4 little-endian bytes, independent of the host's byte order.
#include "data/StreamValues.h"

#include <cstring>

#include "data/Stream.h"

namespace {

// Turns integers and floats into one 32-bit word and moves that word as 4 bytes built by shifts,
// so the host's byte order plays no part. The typed functions only convert; a stream that passes
// fewer than 4 bytes makes them return false.
bool WriteWord(OutputStream* out, uint32_t word)
{
    uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                        static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    return out->Write(bytes, 4) == 4;
}

bool ReadWord(InputStream* in, uint32_t* word)
{
    uint8_t bytes[4];
    if (in->Read(bytes, 4) != 4) {
        return false;
    }
    *word = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

}  // namespace

bool WriteInt32(OutputStream* out, int32_t value)
{
    return WriteWord(out, static_cast<uint32_t>(value));
}

bool WriteFloat(OutputStream* out, float value)
{
    uint32_t word;
    // Copies the bit pattern, where a cast would convert the number: 1.0f becomes 0x3F800000 and
    // is stored as 00 00 80 3F.
    memcpy(&word, &value, 4);
    return WriteWord(out, word);
}

bool ReadInt32(InputStream* in, int32_t* value)
{
    uint32_t word;
    if (!ReadWord(in, &word)) {
        return false;
    }
    *value = static_cast<int32_t>(word);
    return true;
}

bool ReadFloat(InputStream* in, float* value)
{
    uint32_t word;
    if (!ReadWord(in, &word)) {
        return false;
    }
    memcpy(value, &word, 4);
    return true;
}
