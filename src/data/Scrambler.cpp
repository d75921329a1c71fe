// Scrambler.cpp: the keyed scrambler's state loading and its byte steps in both directions.
#include "data/Scrambler.h"

KeyedScrambler::KeyedScrambler() : key(0), a(0), b(0), u(0), v(0)
{
    LoadState();
}

KeyedScrambler::~KeyedScrambler() {}

void KeyedScrambler::SetKey(uint32_t newKey) { key = newKey; }

uint32_t KeyedScrambler::GetKey() const { return key; }

void KeyedScrambler::LoadState()
{
    a = static_cast<uint8_t>(key);
    b = static_cast<uint8_t>(key >> 8);
    u = static_cast<int32_t>((key >> 16) & 7);
    v = static_cast<int32_t>((key >> 24) & 7);
}

void KeyedScrambler::ResetEncode() { LoadState(); }

void KeyedScrambler::ResetDecode() { LoadState(); }

// Both directions recover the same t and see the same stored byte, so they advance alike.
void KeyedScrambler::Advance(uint8_t t, uint8_t stored)
{
    a = RotateLeft8(t, u);
    b = RotateRight8(static_cast<uint8_t>(stored + b), v);
    u = (u + 1) & 7;
    v = (v - 1) & 7;
}

void KeyedScrambler::Scramble(uint8_t plain, uint8_t* out)
{
    uint8_t t = RotateLeft8(plain, 2);
    uint8_t stored = static_cast<uint8_t>((t ^ a) + b);
    Advance(t, stored);
    *out = stored;
}

void KeyedScrambler::Unscramble(uint8_t stored, uint8_t* out)
{
    uint8_t t = static_cast<uint8_t>(static_cast<uint8_t>(stored - b) ^ a);
    Advance(t, stored);
    *out = RotateRight8(t, 2);
}

// The runs keep the state in locals for the whole run: a call and a load and store of every field
// per byte cost more than the byte's own arithmetic.
void KeyedScrambler::Scramble(const uint8_t* plain, uint8_t* out, int32_t count)
{
    uint8_t ra = a, rb = b;
    int32_t ru = u, rv = v;
    for (int32_t i = 0; i < count; i++) {
        uint8_t t = RotateLeft8(plain[i], 2);
        uint8_t stored = static_cast<uint8_t>((t ^ ra) + rb);
        ra = RotateLeft8(t, ru);
        rb = RotateRight8(static_cast<uint8_t>(stored + rb), rv);
        ru = (ru + 1) & 7;
        rv = (rv - 1) & 7;
        out[i] = stored;
    }
    a = ra;
    b = rb;
    u = ru;
    v = rv;
}

void KeyedScrambler::Unscramble(const uint8_t* stored, uint8_t* out, int32_t count)
{
    uint8_t ra = a, rb = b;
    int32_t ru = u, rv = v;
    for (int32_t i = 0; i < count; i++) {
        uint8_t s = stored[i];
        uint8_t t = static_cast<uint8_t>(static_cast<uint8_t>(s - rb) ^ ra);
        ra = RotateLeft8(t, ru);
        rb = RotateRight8(static_cast<uint8_t>(s + rb), rv);
        ru = (ru + 1) & 7;
        rv = (rv - 1) & 7;
        out[i] = RotateRight8(t, 2);
    }
    a = ra;
    b = rb;
    u = ru;
    v = rv;
}
