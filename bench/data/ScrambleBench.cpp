// ScrambleBench.cpp: the scrambler and the checksum over a 4 KiB run, the way the scrambled streams
// feed them (one call a run), against the scrambler's single-byte step.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/Checksum.h"
#include "data/Scrambler.h"

namespace {

const int32_t kRun = 4096;

// 131 is odd, so the low byte takes 256 different values before it repeats: 7, 138, then 269 cut
// to 13. The same bytes come out on every call, which gives the benchmarks equal input.
std::vector<uint8_t> Bytes()
{
    std::vector<uint8_t> bytes(kRun);
    for (int32_t i = 0; i < kRun; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    }
    return bytes;
}

void BM_ScrambleRun(benchmark::State& state)
{
    std::vector<uint8_t> in = Bytes(), out(kRun);
    KeyedScrambler s;
    s.SetKey(0x12345678);
    // Key and reset come once, before the timed loop, so their cost stays out of the figure and no
    // iteration restarts the scrambler.
    s.ResetEncode();
    for (auto _ : state) {
        s.Scramble(in.data(), out.data(), kRun);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_ScrambleRun);

void BM_ScrambleByteByByte(benchmark::State& state)
{
    std::vector<uint8_t> in = Bytes(), out(kRun);
    KeyedScrambler s;
    s.SetKey(0x12345678);
    s.ResetEncode();
    Scrambler* scrambler = &s;  // through the interface, as the streams used to call it
    for (auto _ : state) {
        // One iteration is 4096 single-byte calls, so its bytes per second compare directly with
        // those of BM_ScrambleRun.
        for (int32_t i = 0; i < kRun; ++i) {
            scrambler->Scramble(in[i], &out[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_ScrambleByteByByte);

void BM_UnscrambleRunInPlace(benchmark::State& state)
{
    std::vector<uint8_t> bytes = Bytes();
    KeyedScrambler s;
    s.SetKey(0x12345678);
    s.ResetDecode();
    for (auto _ : state) {
        // Source and destination are one buffer, so each iteration works on what the last one left
        // there; the length stays the same.
        s.Unscramble(bytes.data(), bytes.data(), kRun);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_UnscrambleRunInPlace);

void BM_ChecksumRun(benchmark::State& state)
{
    std::vector<uint8_t> bytes = Bytes();
    KeyedChecksum c;
    c.SetKey(0x12345678);
    c.Reset();
    for (auto _ : state) {
        // There is no reset between iterations: the checksum runs on, and handing Value() to
        // DoNotOptimize keeps the compiler from dropping the work.
        c.Update(bytes.data(), kRun);
        benchmark::DoNotOptimize(c.Value());
    }
    state.SetBytesProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_ChecksumRun);

}  // namespace

BENCHMARK_MAIN();
