// Checksum.h: keyed 16-bit checksum that folds a run of bytes fed in pieces of any size.
#pragma once

#include <cstdint>

// A checksum keyed with a 32-bit value; the scrambled streams own one.
class Checksum {
public:
    virtual ~Checksum() {}
    virtual void SetKey(uint32_t key) = 0;            // stores the key; the state waits for Reset
    virtual uint32_t GetKey() const = 0;
    virtual void Reset() = 0;                         // loads the state from the key
    virtual void Update(const uint8_t* bytes, int32_t count) = 0;  // folds the bytes in, in order
    virtual uint16_t Value() const = 0;               // the running 16-bit result
};

// Two 8-bit halves and two rotation counters turning the other way from the scrambler's.
class KeyedChecksum : public Checksum {
public:
    KeyedChecksum();                                  // key 0, state loaded from it
    ~KeyedChecksum() override;
    void SetKey(uint32_t newKey) override;
    uint32_t GetKey() const override;
    void Reset() override;
    void Update(const uint8_t* bytes, int32_t count) override;
    uint16_t Value() const override;                  // h × 256 + l

private:
    uint8_t h;
    uint8_t l;
    int32_t e;
    int32_t f;
    uint32_t key;
};
