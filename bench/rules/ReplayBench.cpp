// ReplayBench.cpp: what verifying a level recording costs (reading it, then replaying it) beside the
// level rules' own updates over the same frames, as the game runs them with its input at hand.
//
// Run: build/bench_rules (benchmarks, then the ratio of their times). Instructions of each, for
// one level of 303 s at 60 frames a second:
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*RunRulesUpdates*'
//     build/bench_rules --runs=10
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*RunVerification*'
//     build/bench_rules --runs=10
// (each one command line): the ratio of the two "Collected" totals is the verification's cost;
// scripts/replay-cost.sh runs both and prints it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RandomLevel.h"
#include "game/LevelReplay.h"

namespace {

const uint32_t kSeed = 2026;

// The level's frames as the gameplay scene hands them to the rules: a step and the input taken.
struct Frame {
    float dt;
    LevelInput input;
};

struct Level {
    std::vector<uint8_t> bytes;
    std::vector<Frame> frames;
    int32_t score;
};

const Level& TheLevel()
{
    static Level level;
    if (level.bytes.empty()) {
        LevelRecording r = PlayRandomLevel(kSeed, 7, 1, &level.score);
        String reason;
        WriteLevelRecording(r, &level.bytes, &reason);
        LevelReplay replay;
        replay.Begin(r, kSeed, &reason);
        size_t next = 0;
        uint32_t frame = 0;
        for (const LevelStepRun& run : r.steps) {
            for (uint32_t i = 0; i < run.frames; i++, frame++) {
                Frame f;
                f.dt = static_cast<float>(run.ms) * 0.001f;
                for (; next < r.events.size() && r.events[next].frame == frame; next++) {
                    const LevelEvent& e = r.events[next];
                    if (e.kind == kEventTap) {
                        f.input.Tap(Point(e.x, e.y));
                    }
                    static const LevelKey keys[] = {kLevelKeyStart, kLevelKeyUp, kLevelKeyDown, kLevelKeyLeft,
                                                    kLevelKeyRight, kLevelKeyA, kLevelKeyB};
                    if (e.kind == kEventKey && e.role <= kRoleB) {
                        f.input.Release(keys[e.role]);
                    }
                }
                level.frames.push_back(f);
            }
        }
    }
    return level;
}

// The game's side: a new board on the seed, then every frame's update with its input.
__attribute__((noinline)) int32_t RunRulesUpdates(const Level& level)
{
    StoneRandom random(kSeed);
    LevelRules rules;
    rules.Start(LevelRules::NewBoard(1, &random), 0.0f);
    LevelFrame out;
    for (const Frame& f : level.frames) {
        LevelInput input = f.input;
        rules.Update(f.dt, &input, &out);
    }
    return rules.GetBoard()->Score();
}

// The service's side: the bytes read, then replayed.
__attribute__((noinline)) int32_t RunVerification(const Level& level)
{
    LevelRecording recording;
    String reason;
    ReplayResult result;
    if (!ParseLevelRecording(level.bytes.data(), level.bytes.size(), &recording, &reason) ||
        !ReplayLevel(recording, kSeed, &result)) {
        return -1;
    }
    return result.score;
}

void BM_RulesUpdates(benchmark::State& state)
{
    const Level& level = TheLevel();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunRulesUpdates(level));
    }
    state.counters["frames"] = static_cast<double>(level.frames.size());
}
BENCHMARK(BM_RulesUpdates)->Unit(benchmark::kMillisecond);

void BM_Verification(benchmark::State& state)
{
    const Level& level = TheLevel();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunVerification(level));
    }
    state.counters["bytes"] = static_cast<double>(level.bytes.size());
}
BENCHMARK(BM_Verification)->Unit(benchmark::kMillisecond);

double Seconds(int32_t (*run)(const Level&), int32_t times)
{
    auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < times; i++) {
        benchmark::DoNotOptimize(run(TheLevel()));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // --runs=N: only N runs of each side, for callgrind's counts.
    if (argc == 2 && std::strncmp(argv[1], "--runs=", 7) == 0) {
        int32_t runs = std::atoi(argv[1] + 7);
        const Level& level = TheLevel();
        for (int32_t i = 0; i < runs; i++) {
            if (RunRulesUpdates(level) != level.score || RunVerification(level) != level.score) {
                std::fprintf(stderr, "bench_rules: the replay does not end with the level's score\n");
                return 1;
            }
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double ratio = Seconds(RunVerification, 20) / Seconds(RunRulesUpdates, 20);
    std::printf("verification / rules updates, time: %.3f (target at most 1.5, counted in instructions by "
                "scripts/replay-cost.sh)\n", ratio);
    return 0;
}
