// Scrambler.h: keyed byte-wise stream scrambler whose state advances with every byte.
#pragma once

#include <cstdint>

// A byte scrambler keyed with a 32-bit value; the scrambled streams own one.
class Scrambler {
public:
    virtual ~Scrambler() {}
    virtual void SetKey(uint32_t key) = 0;            // stores the key; the state waits for a reset
    virtual uint32_t GetKey() const = 0;
    virtual void Scramble(uint8_t plain, uint8_t* out) = 0;    // writes the stored byte, advances
    virtual void Unscramble(uint8_t stored, uint8_t* out) = 0; // writes the plain byte, advances
    // The same steps over a run of bytes, as count single calls would give; out may be the input.
    virtual void Scramble(const uint8_t* plain, uint8_t* out, int32_t count) = 0;
    virtual void Unscramble(const uint8_t* stored, uint8_t* out, int32_t count) = 0;
    virtual void ResetEncode() = 0;                   // loads the state from the key, before scrambling
    virtual void ResetDecode() = 0;                   // loads the state from the key, before unscrambling
};

// Two 8-bit registers and two rotation counters; only key bits 0..18 and 24..26 enter the state.
class KeyedScrambler : public Scrambler {
public:
    KeyedScrambler();                                 // key 0, state loaded from it
    ~KeyedScrambler() override;
    void SetKey(uint32_t newKey) override;
    uint32_t GetKey() const override;
    void Scramble(uint8_t plain, uint8_t* out) override;
    void Unscramble(uint8_t stored, uint8_t* out) override;
    void Scramble(const uint8_t* plain, uint8_t* out, int32_t count) override;
    void Unscramble(const uint8_t* stored, uint8_t* out, int32_t count) override;
    void ResetEncode() override;
    void ResetDecode() override;

private:
    void LoadState();
    void Advance(uint8_t t, uint8_t stored);

    uint32_t key;
    uint8_t a;
    uint8_t b;
    int32_t u;
    int32_t v;
};

// 8-bit rotations shared by the scrambler and the checksum; n is taken modulo 8.
inline uint8_t RotateLeft8(uint8_t x, int32_t n)
{
    n &= 7;
    return static_cast<uint8_t>((x << n) | (x >> ((8 - n) & 7)));
}

inline uint8_t RotateRight8(uint8_t x, int32_t n)
{
    n &= 7;
    return static_cast<uint8_t>((x >> n) | (x << ((8 - n) & 7)));
}
