// SpriteLoadBench.cpp: loading generated sprite collections of 1k to 10k sprites that share a few bitmaps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data/ProgramFolder.h"
#include "engine/SurfaceCache.h"
#include "platform/Platform.h"
#include "sprite/SpriteCollection.h"
#include "spritewriter/SpriteWriter.h"

namespace {

namespace fs = std::filesystem;
const int kBitmaps = 4;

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

    fs::path root;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_LoadCollection(benchmark::State& state)
{
    String path = Shared().Collection(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SurfaceCache cache;
        SpriteCollection collection;
        collection.SetOwner(&cache);
        if (!collection.LoadFromFile(path) || cache.GetCount() != kBitmaps) {
            state.SkipWithError("collection did not load");
            break;
        }
        benchmark::DoNotOptimize(collection.GetSpriteCount());
    }
    state.SetComplexityN(state.range(0));
    state.counters["sprites/s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadCollection)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
