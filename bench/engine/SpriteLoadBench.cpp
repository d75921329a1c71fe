// SpriteLoadBench.cpp: loading generated sprite collections of 1k to 10k sprites that share a few bitmaps,
// and the game's own data pack (the collection and every bitmap it names), each against a read() of
// the same files, with the heap allocations per sprite.
//
// Run: build/bench_engine (benchmarks, then the ratios). Instructions of one pack load:
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*RunPackLoad*'
//     build/bench_engine --pack-loads=10
// (one command line) and divide the "Collected" total by 10.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AllocationCount.h"

#include "data/ProgramFolder.h"
#include "engine/SurfaceCache.h"
#include "platform/Platform.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

namespace {

namespace fs = std::filesystem;
const int kBitmaps = 4;

// The fastest repetition: other work on the machine only ever adds time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void WriteBitmap(const fs::path& path, int width, int height)
{
    int pitch = (2 * width + 3) / 4 * 4;
    std::string b = "BM";
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; i++) {
            b.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    put(static_cast<uint32_t>(54 + pitch * height), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(16, 2);
    put(0, 24);
    b.append(static_cast<size_t>(pitch * height), '\x11');
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A menu-item-like sprite: three animations of two layers, each with a few keys of every track.
spritewriter::Sprite MakeSprite(int index)
{
    spritewriter::Sprite sprite;
    sprite.name = "SPRITE_" + std::to_string(index);
    for (const char* name : {"IN", "IDLE", "OUT"}) {
        spritewriter::Animation a;
        a.name = name;
        for (int l = 0; l < 2; l++) {
            spritewriter::Layer layer;
            layer.name = "LAYER";
            for (int k = 0; k < 3; k++) {
                spritewriter::Picture p;
                p.bitmap = "Data\\shared" + std::to_string((index + k + l) % kBitmaps) + ".bmp";
                p.region = spritewriter::Region{k * 8, 0, k * 8 + 7, 7};
                layer.AddPicture(0.1f * static_cast<float>(k), p);
                layer.AddPosition(0.2f * static_cast<float>(k), 10.0f * static_cast<float>(k), 5.0f);
            }
            layer.AddAlpha(0.0f, 0.0f).AddAlpha(0.5f, 1.0f);
            layer.interpolatePositions = true;
            layer.interpolateAlphas = true;
            a.layers.push_back(layer);
        }
        sprite.animations.push_back(a);
    }
    return sprite;
}

// A scratch program folder with the shared bitmaps and one collection file per size.
class Fixture {
public:
    Fixture()
    {
        std::random_device rd;
        root = fs::temp_directory_path() / ("velmarine-bench-" + std::to_string(rd()));
        fs::create_directories(root / "Data");
        for (int i = 0; i < kBitmaps; i++) {
            WriteBitmap(root / "Data" / ("shared" + std::to_string(i) + ".bmp"), 32, 8);
        }
        PlatSetProgramFolder(root.c_str());
    }
    ~Fixture()
    {
        PlatSetProgramFolder(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    String Collection(int sprites)
    {
        std::string name = "c" + std::to_string(sprites) + ".gan";
        if (!fs::exists(root / "Data" / name)) {
            spritewriter::Collection c;
            for (int i = 0; i < sprites; i++) {
                c.sprites.push_back(MakeSprite(i));
            }
            spritewriter::WriteFile(c, (root / "Data" / name).string());
        }
        return ProgramFolder() + "Data\\" + name.c_str();
    }

    fs::path File(int sprites) const { return root / "Data" / ("c" + std::to_string(sprites) + ".gan"); }

    fs::path root;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The bytes of one file with one read() of its whole size into fresh memory of that size, as a
// loader that knows the file's size would take it. Fresh each time, as the load's memory is: a warm
// buffer kept across runs would spare the read the page faults the load pays.
void ReadFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    size_t size = static_cast<size_t>(st.st_size);
    std::unique_ptr<char[]> buffer(new char[size > 0 ? size : 1]);
    for (size_t got = 0; got < size;) {
        ssize_t n = read(fd, buffer.get() + got, size - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(buffer.get());
    close(fd);
}

// The collection (first of the files) and its bitmaps, timed as the loads are: each run starts from
// a heap that has given its free memory back, so the read's buffers fault in as the load's do.
void TimeReads(benchmark::State& state, const std::vector<std::string>& files)
{
    for (auto _ : state) {
        for (const std::string& file : files) {
            ReadFile(file);
        }
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
    }
}

// A cache and a collection bound to it; the collection goes first, giving its bitmaps back.
struct Loaded {
    SurfaceCache cache;
    SpriteCollection collection;
    Loaded() { collection.SetOwner(&cache); }
};

// Loads into a fresh collection each time; only the load is timed and counted, not the set-up or the
// teardown (a read() has neither).
template <typename Load>
void TimeLoads(benchmark::State& state, Load load, int64_t* allocations)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Loaded> loaded(new Loaded);
        state.ResumeTiming();
        int64_t before = AllocationCount();
        if (!load(*loaded)) {
            state.SkipWithError("did not load");
            break;
        }
        *allocations = AllocationCount() - before;
        state.PauseTiming();
        loaded.reset();
        // The allocator merges the freed pieces now rather than in the next timed load: the game
        // loads once, into a heap without that debt.
        malloc_trim(0);
        state.ResumeTiming();
    }
}

void BM_LoadCollection(benchmark::State& state)
{
    String path = Shared().Collection(static_cast<int>(state.range(0)));
    PlatSetProgramFolder(Shared().root.c_str());
    int64_t allocations = 0;
    TimeLoads(
        state,
        [&path](Loaded& l) { return l.collection.LoadFromFile(path) && l.cache.GetCount() == kBitmaps; },
        &allocations);
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs/sprite"] = static_cast<double>(allocations) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadCollection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ReadCollection(benchmark::State& state)
{
    Shared().Collection(static_cast<int>(state.range(0)));
    std::vector<std::string> files = {Shared().File(static_cast<int>(state.range(0))).string()};
    TimeReads(state, files);
}
BENCHMARK(BM_ReadCollection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// ---- The game's data pack: Data/std.gan beside this program, loaded as the loading scene does ----

std::string ExecutableFolder()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

struct Pack {
    std::string folder = ExecutableFolder();
    std::vector<std::string> files;  // the collection and every bitmap the load reads, as found on disk
    bool Find()
    {
        PlatSetProgramFolder(folder.c_str());
        SurfaceCache cache;
        SpriteCollection collection;
        collection.SetOwner(&cache);
        if (!collection.LoadFromFile(ProgramFolder() + "Data\\std.gan")) {
            return false;
        }
        std::map<std::string, std::string> byUpperName;
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(folder) / "Data")) {
            std::string name = e.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            byUpperName[name] = e.path().string();
        }
        files = {(fs::path(folder) / "Data" / "std.gan").string()};
        for (int32_t i = 0; i < cache.GetCount(); ++i) {
            std::string name = cache.GetNameAt(i).CStr();
            name = name.substr(name.find_last_of("\\/") + 1);
            if (byUpperName.count(name)) {
                files.push_back(byUpperName[name]);
            }
        }
        return true;
    }
};

__attribute__((noinline)) bool RunPackLoad(Loaded& loaded, const String& path)
{
    return loaded.collection.LoadFromFile(path);
}

void BM_LoadPack(benchmark::State& state)
{
    Pack pack;
    if (!pack.Find()) {
        state.SkipWithError("no data pack beside the benchmark program");
        return;
    }
    String path = ProgramFolder() + "Data\\std.gan";
    int64_t allocations = 0;
    int32_t sprites = 0;
    TimeLoads(
        state,
        [&](Loaded& l) {
            sprites = l.collection.GetSpriteCount();
            return RunPackLoad(l, path) && (sprites = l.collection.GetSpriteCount()) > 0;
        },
        &allocations);
    state.counters["files"] = static_cast<double>(pack.files.size());
    state.counters["allocs/sprite"] = sprites > 0 ? static_cast<double>(allocations) / sprites : 0.0;
}
BENCHMARK(BM_LoadPack)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_ReadPack(benchmark::State& state)
{
    Pack pack;
    if (!pack.Find()) {
        state.SkipWithError("no data pack beside the benchmark program");
        return;
    }
    TimeReads(state, pack.files);
}
BENCHMARK(BM_ReadPack)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// The fastest repetition of each benchmark, for the ratios printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            bool min = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if (!r.error_occurred && r.iterations > 0 && min) {
                seconds[r.run_name.str()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1000 : 1);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // A target of 0 prints the ratio alone.
    void Print(const char* what, const char* top, const char* bottom, double target) const
    {
        auto a = seconds.find(top);
        auto b = seconds.find(bottom);
        if (a != seconds.end() && b != seconds.end()) {
            double ratio = a->second / b->second;
            if (target <= 0) {
                std::printf("%-44s %8.2f   (for scale: no target)\n", what, ratio);
                return;
            }
            std::printf("%-44s %8.2f   target <= %-5.1f %s\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
        }
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* flag = "--pack-loads=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            Pack pack;
            int n = std::atoi(argv[i] + std::strlen(flag));
            int loads = 0;
            for (int k = 0; pack.Find() && k < n; ++k) {
                Loaded loaded;
                loads += RunPackLoad(loaded, ProgramFolder() + "Data\\std.gan") ? 1 : 0;
            }
            std::printf("%d of %d pack loads done\n", loads, n);
            return loads == n ? 0 : 1;
        }
    }
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    args.push_back(&repetitions[0]);
    args.push_back(&aggregatesOnly[0]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (fastest of the repetitions)\n");
    reporter.Print("data pack load / read() of its files", "BM_LoadPack", "BM_ReadPack", 6.0);
    reporter.Print("1k-sprite collection parse / read()", "BM_LoadCollection/1000", "BM_ReadCollection/1000", 0.0);
    reporter.Print("10k-sprite collection parse / read()", "BM_LoadCollection/10000", "BM_ReadCollection/10000", 0.0);
    benchmark::Shutdown();
    return 0;
}
