// ScramblerTest.cpp: keyed scrambler and checksum: known answers, round trips in runs, key bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "data/Checksum.h"
#include "data/Scrambler.h"

namespace {

const std::vector<uint8_t> kPlain = {'V', 'e', 'l', 'm', 'a', 'r', 'i', 'n', 'e', '!', 0x00, 0xFF};

std::vector<uint8_t> Scramble(uint32_t key, const std::vector<uint8_t>& plain)
{
    KeyedScrambler s;
    s.SetKey(key);
    s.ResetEncode();
    std::vector<uint8_t> out(plain.size());
    for (size_t i = 0; i < plain.size(); i++) {
        s.Scramble(plain[i], &out[i]);
    }
    return out;
}

uint16_t Sum(uint32_t key, const std::vector<uint8_t>& bytes)
{
    KeyedChecksum c;
    c.SetKey(key);
    c.Reset();
    c.Update(bytes.data(), static_cast<int32_t>(bytes.size()));
    return c.Value();
}

}  // namespace

// Worked out apart from this code from the byte steps; 12 bytes carry every counter past its wrap.
TEST(KeyedScrambler, KnownAnswers)
{
    struct Case {
        uint32_t key;
        std::vector<uint8_t> stored;
        uint16_t checksum;
    } cases[] = {
        {0x00000000, {0x59, 0x25, 0x96, 0xBD, 0x60, 0x1A, 0x10, 0xF1, 0x52, 0x6C, 0x98, 0x9B}, 0x26A8},
        {0x12345678, {0x77, 0x73, 0x76, 0xC2, 0xB6, 0x80, 0xDB, 0x37, 0x3F, 0x66, 0x87, 0x7D}, 0xB209},
        {0xFFFFFFFF, {0xA5, 0x82, 0x53, 0xEA, 0x42, 0x0B, 0x85, 0xF5, 0xD8, 0xB9, 0x14, 0x24}, 0x7B00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scramble(c.key, kPlain), c.stored) << std::hex << c.key;
        EXPECT_EQ(Sum(c.key, c.stored), c.checksum) << std::hex << c.key;
    }
}

// Unscrambling in runs of any size after ResetDecode gives the plain bytes back, whether a run goes
// byte by byte or in one call (in place), and the checksum comes out the same however it is split.
TEST(KeyedScrambler, RoundTripInRunsOfAnySize)
{
    std::mt19937 rng(7);
    for (uint32_t key : {0u, 1u, 0x00070000u, 0x07000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        std::vector<uint8_t> plain(1000);
        for (uint8_t& b : plain) {
            b = static_cast<uint8_t>(rng());
        }
        std::vector<uint8_t> stored = Scramble(key, plain);
        KeyedScrambler s;
        s.SetKey(key);
        s.ResetDecode();
        KeyedChecksum c;
        c.SetKey(key);
        c.Reset();
        std::vector<uint8_t> back(plain.size());
        for (size_t at = 0; at < plain.size();) {
            size_t run = std::min<size_t>(1 + rng() % 70, plain.size() - at);
            if (run % 2) {
                for (size_t i = at; i < at + run; i++) {
                    s.Unscramble(stored[i], &back[i]);
                }
            } else {
                std::copy(stored.begin() + at, stored.begin() + at + run, back.begin() + at);
                s.Unscramble(&back[at], &back[at], static_cast<int32_t>(run));
            }
            c.Update(&stored[at], static_cast<int32_t>(run));
            at += run;
        }
        EXPECT_EQ(back, plain) << std::hex << key;
        EXPECT_EQ(c.Value(), Sum(key, stored)) << std::hex << key;
        EXPECT_EQ(s.GetKey(), key);
    }
}

// Scrambling in runs mixed with single bytes stores what scrambling byte by byte stores.
TEST(KeyedScrambler, RunsScrambleAsSingleBytes)
{
    std::mt19937 rng(11);
    for (uint32_t key : {0u, 0x12345678u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> plain(700);
        for (uint8_t& b : plain) {
            b = static_cast<uint8_t>(rng());
        }
        KeyedScrambler s;
        s.SetKey(key);
        s.ResetEncode();
        std::vector<uint8_t> stored(plain.size());
        for (size_t at = 0; at < plain.size();) {
            size_t run = std::min<size_t>(1 + rng() % 50, plain.size() - at);
            if (run == 1) {
                s.Scramble(plain[at], &stored[at]);
            } else {
                s.Scramble(&plain[at], &stored[at], static_cast<int32_t>(run));
            }
            at += run;
        }
        EXPECT_EQ(stored, Scramble(key, plain)) << std::hex << key;
    }
}

TEST(KeyedScrambler, OnlyKeyBits0To18And24To26Count)
{
    const uint32_t key = 0x12345678;
    const uint32_t unused = 0xF8F80000;  // bits 19..23 and 27..31
    EXPECT_EQ(Scramble(key ^ unused, kPlain), Scramble(key, kPlain));
    EXPECT_EQ(Sum(key ^ unused, kPlain), Sum(key, kPlain));
    for (int bit : {0, 8, 15, 16, 18, 24, 26}) {
        EXPECT_NE(Scramble(key ^ (1u << bit), kPlain), Scramble(key, kPlain)) << bit;
        EXPECT_NE(Sum(key ^ (1u << bit), kPlain), Sum(key, kPlain)) << bit;
    }
}

TEST(KeyedChecksum, EmptyRunIsTheKeysLowBytes)
{
    for (uint32_t key : {0u, 0x12345678u, 0xFFFFFFFFu, 0x0000AB01u}) {
        EXPECT_EQ(Sum(key, {}), ((key & 0xFF) << 8) | ((key >> 8) & 0xFF)) << std::hex << key;
    }
    KeyedChecksum fresh;  // key 0 until set
    EXPECT_EQ(fresh.GetKey(), 0u);
    EXPECT_EQ(fresh.Value(), 0);
}

// Any single changed byte changes the value: each byte step is one-to-one in h and in l.
TEST(KeyedChecksum, EverySingleByteChangeShows)
{
    std::vector<uint8_t> bytes(40, 0x5A);
    uint16_t good = Sum(0xCAFEF00D, bytes);
    for (size_t i = 0; i < bytes.size(); i++) {
        for (uint8_t delta : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> changed = bytes;
            changed[i] ^= delta;
            EXPECT_NE(Sum(0xCAFEF00D, changed), good) << i;
        }
    }
}
