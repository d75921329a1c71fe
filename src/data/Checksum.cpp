// Checksum.cpp: the keyed checksum's state loading and byte folding.
#include "data/Checksum.h"

#include "data/Scrambler.h"

KeyedChecksum::KeyedChecksum() : h(0), l(0), e(0), f(0), key(0)
{
    Reset();
}

KeyedChecksum::~KeyedChecksum() {}

void KeyedChecksum::SetKey(uint32_t newKey) { key = newKey; }

uint32_t KeyedChecksum::GetKey() const { return key; }

void KeyedChecksum::Reset()
{
    h = static_cast<uint8_t>(key);
    l = static_cast<uint8_t>(key >> 8);
    e = static_cast<int32_t>((key >> 16) & 7);
    f = static_cast<int32_t>((key >> 24) & 7);
}

// The state stays in locals for the whole run: the fields are loaded and stored once, not per byte.
void KeyedChecksum::Update(const uint8_t* bytes, int32_t count)
{
    uint8_t rh = h, rl = l;
    int32_t re = e, rf = f;
    for (int32_t i = 0; i < count; i++) {
        uint8_t x = bytes[i];
        rh = RotateLeft8(static_cast<uint8_t>(RotateRight8(x, rf) ^ rh), re);
        rl = RotateRight8(static_cast<uint8_t>(RotateLeft8(x, re) + rl), rf);
        re = (re - 1) & 7;
        rf = (rf + 1) & 7;
    }
    h = rh;
    l = rl;
    e = re;
    f = rf;
}

uint16_t KeyedChecksum::Value() const
{
    return static_cast<uint16_t>(h * 256 + l);
}
