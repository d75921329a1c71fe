// GfxBench.cpp: the drawing hot paths against memcpy/memset and SDL2's software blitter, reported as ratios.
//
// Run: build/bench_gfx (all benchmarks, then the ratio table). For the instruction count of one busy frame:
//   GLIBC_TUNABLES=glibc.cpu.hwcaps=<the Makefile's SSE2_ONLY> valgrind --tool=callgrind
//     --callgrind-out-file=/dev/null --toggle-collect='*RunBusyFrame*' build/bench_gfx --kernels=sse2 --busy-frames=100
// (one command line) and divide the total Ir (valgrind's "Collected" line) by 100. The library held to
// SSE2 as on such a processor: callgrind counts a fast string move once per byte moved.
// --kernels=plain|sse2|sse41|avx2 measures that kernel form (default: the widest the processor runs).
// SDL gets its best case: same-format surfaces, and run-length colour keys where they are faster.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gfx/BitmapFont.h"
#include "gfx/BlitKernels.h"
#include "gfx/Gf2D.h"
#include "gfx/GraphicsContext.h"
#include "gfx/Surface.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/sdl/ScreenConvert.h"

namespace {

// The screen of every full-size benchmark here. At 2 bytes a pixel it is 240 * 320 * 2 = 153600
// bytes, the size the memcpy and memset references use.
const int kW = 240;
const int kH = 320;
// Must stay the RGB565 form of kKeyColor: red 31 << 11 is 0xF800 and blue 31 is 0x1F, together
// 0xF81F. This value is written into the pixels and given to SDL, while our own blits are passed
// kKeyColor.
const uint16_t kKey = 0xF81F;  // magenta
const Color kKeyColor(0xFF00FF);
const char* const kLine30 = "Velmarines burst: 1234567890 !";
const char* const kLine10 = "SCORE 4096";
// A made-up non-null handle, not the address of an object. It is passed on and must not be
// dereferenced.
PlatWindow* const kWindow = reinterpret_cast<PlatWindow*>(0x1000);

// Random has no key pixels at all. HalfKeyedRandom keys about half of them, decided pixel by
// pixel, and HalfKeyedRuns keys the cells of a 12 x 12 checkerboard.
enum class Pattern { Random, HalfKeyedRandom, HalfKeyedRuns };

// Takes its randomness from the caller's generator in pixel order, so the same seed, size and
// pattern give the same picture. That is what makes two benchmarks with equal Picture arguments
// comparable.
uint16_t PatternPixel(Pattern p, int x, int y, std::mt19937& rng)
{
    // The remainder runs from 0 to 0xFFFE, so the step away from the key colour below cannot
    // overflow: 0xF81F becomes 0xF820. An opaque pixel therefore never equals the key.
    uint16_t colour = static_cast<uint16_t>(rng() % 0xFFFF);
    colour = colour == kKey ? colour + 1 : colour;
    switch (p) {
    case Pattern::HalfKeyedRandom:
        return (rng() & 1) ? kKey : colour;
    case Pattern::HalfKeyedRuns:
        // Pixel (0,0) is in cell 0 + 0, even, so opaque; (12,0) is in cell 1 + 0, odd, so
        // transparent. In a 24 x 24 picture two of the four cells are keyed, exactly half of its
        // pixels.
        return ((x / 12 + y / 12) & 1) ? kKey : colour;  // transparent runs of 12 pixels
    default:
        return colour;
    }
}

// The same picture as one of our surfaces and as an SDL RGB565 surface.
struct Picture {
    Surface ours;
    // Owned by the Picture and freed in its destructor. Pictures are built in place, also inside
    // the arrays of BusyScene, because a copied pointer would be freed twice.
    SDL_Surface* sdl = nullptr;
    Picture(int w, int h, Pattern p, uint32_t seed)
    {
        std::mt19937 rng(seed);
        ours.Create(w, h);
        // The benchmarks that draw into a Picture do so through ours.GetGC(), so the context is
        // made here, outside any timed loop.
        ours.CreateGC();
        sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint16_t v = PatternPixel(p, x, y, rng);
                ours.RowPixels(y)[x] = v;
                // SDL's pitch counts bytes and may include padding, so the row offset is added to
                // a byte pointer before the cast to 16-bit pixels.
                reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(sdl->pixels) + y * sdl->pitch)[x] = v;
            }
        }
    }
    ~Picture() { SDL_FreeSurface(sdl); }
    // SDL wants the key as a raw pixel value in the surface's own format, hence kKey and not
    // kKeyColor. From then on the key belongs to the surface and holds for each later blit from
    // it.
    void Keyed() { SDL_SetColorKey(sdl, SDL_TRUE, kKey); }
    // SDL ignores the alpha modulation unless the surface blends, so the mode is set too. The
    // callers pass 128, which is 128 / 255 or about 0.502, the nearest match to the 0.5f of our
    // own blits.
    void Alpha(uint8_t a)
    {
        SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(sdl, a);
    }
};

void SdlBlit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, int x, int y)
{
    // SDL reads just the position of this rectangle and writes the clipped result back into it, so
    // each call needs a fresh one. A null `from` means the whole source.
    SDL_Rect to = {x, y, 0, 0};
    SDL_BlitSurface(src, const_cast<SDL_Rect*>(from), dst, &to);
}

// ---- Single operations ----

void CopyOurs(benchmark::State& st, Pattern p, int w, int h, bool keyed, bool alpha)
{
    // Sizes, patterns and seeds must match those in CopySdl, so that both sides of a ratio copy
    // the same pixels over the same background.
    Picture src(w, h, p, 1), dst(kW, kH, Pattern::Random, 2);
    for (auto _ : st) {
        dst.ours.GetGC()->Blit(&src.ours, 0, 0, keyed, kKeyColor, alpha, 0.5f);
        // Makes the compiler treat the written pixels as observed, so it cannot drop or merge the
        // work of the repeated iterations.
        benchmark::ClobberMemory();
    }
}

void CopySdl(benchmark::State& st, Pattern p, int w, int h, bool keyed, bool alpha)
{
    Picture src(w, h, p, 1), dst(kW, kH, Pattern::Random, 2);
    // SDL takes key and alpha from the source surface rather than from the call, so they are set
    // once before the loop. Our Blit receives them as arguments each time.
    if (keyed) {
        src.Keyed();
    }
    if (alpha) {
        src.Alpha(128);
    }
    for (auto _ : st) {
        SdlBlit(src.sdl, nullptr, dst.sdl, 0, 0);
        benchmark::ClobberMemory();
    }
}

void Memcpy(benchmark::State& st, size_t bytes)
{
    // Filling both buffers touches their pages before the timing starts, so the loop measures
    // copying and not first-touch page faults.
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
}

void Memset(benchmark::State& st, size_t bytes)
{
    std::vector<uint8_t> a(bytes, 1);
    for (auto _ : st) {
        std::memset(a.data(), 0, bytes);
        benchmark::ClobberMemory();
    }
}

// The display on an in-memory 240 x 320 frame buffer with x pitch 2.
struct OpenDisplay {
    // Declared before the display so that it is destroyed after it: PlatSetDisplayBackend is given
    // its address, which has to stay valid until the destructor takes it back.
    HeadlessDisplay backend;
    Gf2D display;
    OpenDisplay()
    {
        // The order matters: the backend is installed before the display calls that follow, and
        // the properties are read once GXOpenDisplay has run, then handed to the display.
        PlatSetDisplayBackend(&backend);
        display.Create(kWindow, 0);
        GXOpenDisplay(kWindow, GX_FULLSCREEN);
        display.SetDisplayProperties(GXGetDisplayProperties());
    }
    ~OpenDisplay()
    {
        // The display is taken down while the backend is still installed; the global pointer is
        // cleared last, so it does not outlive this object.
        display.Destroy();
        PlatSetDisplayBackend(nullptr);
    }
};

void ClearOurs(benchmark::State& st)
{
    OpenDisplay d;
    for (auto _ : st) {
        d.display.Clear();
        benchmark::ClobberMemory();
    }
}

void ClearSdl(benchmark::State& st)
{
    Picture back(kW, kH, Pattern::Random, 3);
    for (auto _ : st) {
        // A null rectangle fills the whole surface, which makes this the same 153600 bytes that
        // the memset reference clears.
        SDL_FillRect(back.sdl, nullptr, 0);
        benchmark::ClobberMemory();
    }
}

void PresentOurs(benchmark::State& st)
{
    OpenDisplay d;
    for (auto _ : st) {
        d.display.Present();
        benchmark::ClobberMemory();
    }
}

void PresentSdl(benchmark::State& st)
{
    // SDL's side of a present is an opaque copy from one 240 x 320 surface to another. No window
    // or renderer takes part.
    Picture back(kW, kH, Pattern::Random, 3), frame(kW, kH, Pattern::Random, 4);
    for (auto _ : st) {
        SdlBlit(back.sdl, nullptr, frame.sdl, 0, 0);
        benchmark::ClobberMemory();
    }
}

// A strip font written to a temporary bitmap file and loaded as the game loads its fonts.
struct StripFont {
    BitmapFont font;
    Picture strip;
    StripFont() : strip(798, 20, Pattern::HalfKeyedRuns, 5)
    {
        std::filesystem::path file = std::filesystem::temp_directory_path() / "velmarine-bench-font.bmp";
        // The 14-byte bitmap file header. Byte 10 holds the offset of the pixels: 14 for this
        // header plus 40 for the next one is 54. The file size field stays zero.
        std::vector<uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
        uint8_t info[40] = {40};
        // The width is stored low byte first: 798 is 0x31E, so 0x1E goes here and 3 into the next
        // byte. The height of 20 fits in one byte.
        info[4] = 798 & 0xFF;
        info[5] = 798 >> 8;
        info[8] = 20;
        info[12] = 1;
        info[14] = 16;
        bytes.insert(bytes.end(), info, info + 40);
        // A positive height in the header means the bottom row comes first, so the rows are
        // written from 19 down to 0. A row is 2 * 798 = 1596 bytes, a multiple of 4, so none needs
        // padding; another width might.
        for (int y = 19; y >= 0; --y) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(strip.ours.RowPixels(y));
            bytes.insert(bytes.end(), row, row + 2 * 798);
        }
        // The stream is a temporary, closed and flushed at the end of this statement. The file is
        // therefore complete before Load opens it on the next line.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        font.Load(file.c_str(), kKeyColor);
        std::filesystem::remove(file);
        // Keys the SDL copy of the strip for DrawSdl. The font itself was given its key when it
        // was loaded.
        strip.Keyed();
    }
    // Takes glyph rectangles and advances from the font under test, so SDL draws the same
    // characters at the same places and the comparison covers the blitting, not a different
    // layout.
    void DrawSdl(SDL_Surface* target, int x, int y, const char* text) const
    {
        for (const char* c = text; *c; ++c) {
            // The cast keeps a character above 127 from becoming a negative index where char is
            // signed.
            const Rect& g = font.GetGlyph(static_cast<uint8_t>(*c));
            SDL_Rect from = {g.left, 0, g.right - g.left, 20};
            SdlBlit(strip.sdl, &from, target, x, y);
            x += font.Advance(static_cast<uint8_t>(*c));
        }
    }
};

void TextOurs(benchmark::State& st)
{
    StripFont f;
    Picture back(kW, kH, Pattern::Random, 3);
    for (auto _ : st) {
        // Position, text and background seed are the same as in TextSdl. Change them in both, or
        // the ratio compares different work.
        f.font.DrawText(back.ours.GetGC(), 2, 100, kLine30);
        benchmark::ClobberMemory();
    }
}

void TextSdl(benchmark::State& st)
{
    StripFont f;
    Picture back(kW, kH, Pattern::Random, 3);
    for (auto _ : st) {
        f.DrawSdl(back.sdl, 2, 100, kLine30);
        benchmark::ClobberMemory();
    }
}

// ---- The busy frame: clear, background, ninety keyed stones, keyed overlay, four half-alpha 24 x 24
// copies, a short text, present; keys either random per pixel or in runs as drawn art has them ----

struct BusyScene {
    Picture background;
    Picture overlay;
    Picture stones[5];
    Picture glows[4];
    StripFont font;
    // `keys` shapes the overlay and the stones, the pieces drawn with a colour key. Background and
    // glows are opaque random pixels, and each picture has its own seed.
    explicit BusyScene(Pattern keys)
        : background(kW, kH, Pattern::Random, 10),
          overlay(kW, kH, keys, 11),
          stones{{24, 24, keys, 12}, {24, 24, keys, 13}, {24, 24, keys, 14}, {24, 24, keys, 15}, {24, 24, keys, 16}},
          glows{{24, 24, Pattern::Random, 17}, {24, 24, Pattern::Random, 18}, {24, 24, Pattern::Random, 19},
                {24, 24, Pattern::Random, 20}}
    {
    }
    // SDL's own best form of each surface: keyed ones with or without run-length encoding.
    void PrepareSdl(bool runLengths)
    {
        // Needed for the SDL side alone. The background has no setting to make, and the font strip
        // was keyed by its own constructor.
        overlay.Keyed();
        for (Picture& s : stones) {
            s.Keyed();
        }
        // Run-length encoding pays off for long transparent runs and can cost time on scattered
        // key pixels, so both forms are measured and PrintRatios counts the faster. SDL encodes a
        // surface at its first blit.
        if (runLengths) {
            SDL_SetSurfaceRLE(overlay.sdl, 1);
            for (Picture& s : stones) {
                SDL_SetSurfaceRLE(s.sdl, 1);
            }
        }
        for (Picture& g : glows) {
            g.Alpha(128);
        }
    }
    // Ninety stones make 9 columns and 10 rows. Stone 89 is in column 8, row 9, at x = 12 + 192 =
    // 204 and y = 40 + 216 = 256; with its 24 pixels it ends at 228 and 280, so no stone is
    // clipped.
    static int StoneX(int i) { return 12 + 24 * (i % 9); }
    static int StoneY(int i) { return 40 + 24 * (i / 9); }
    // The four glows climb to the right, from (30, 290) to (180, 230). The lowest ends at y = 314,
    // so they too stay inside the screen.
    static int GlowX(int i) { return 30 + 50 * i; }
    static int GlowY(int i) { return 290 - 20 * i; }
};

// Must stay out of line under this name, since the callgrind run switches its counting on and off
// at this function. BusySdl repeats these steps and BusyMemcpy their sizes, so a change here
// belongs in all three.
__attribute__((noinline)) void RunBusyFrame(BusyScene& scene, Gf2D& display)
{
    display.Clear();
    display.Blit(&scene.background.ours, 0, 0, 0, Color(0), 0, 0.0f);
    for (int i = 0; i < 90; ++i) {
        // The five stone pictures are used in turn, which gives the blitter changing sources
        // instead of one picture repeated. The 1 turns the colour key on and the 0 turns alpha
        // off.
        display.Blit(&scene.stones[i % 5].ours, BusyScene::StoneX(i), BusyScene::StoneY(i), 1, kKeyColor, 0, 0.0f);
    }
    display.Blit(&scene.overlay.ours, 0, 0, 1, kKeyColor, 0, 0.0f);
    for (int i = 0; i < 4; ++i) {
        // The glows come after everything they lie on, because a half-alpha copy mixes with the
        // pixels already in the back buffer.
        display.Blit(&scene.glows[i].ours, BusyScene::GlowX(i), BusyScene::GlowY(i), 0, Color(0), 1, 0.5f);
    }
    // Text goes straight to the back buffer's context, so it must be drawn before Present to be
    // part of the frame.
    scene.font.font.DrawText(display.GetBackBuffer()->GetGC(), 8, 8, kLine10);
    display.Present();
}

void BusyOurs(benchmark::State& st, Pattern keys)
{
    BusyScene scene(keys);
    OpenDisplay d;
    for (auto _ : st) {
        RunBusyFrame(scene, d.display);
        benchmark::ClobberMemory();
    }
}

void BusySdl(benchmark::State& st, Pattern keys, bool runLengths)
{
    BusyScene scene(keys);
    // Done before the loop: key, alpha and encoding are lasting settings of the surfaces, not work
    // that belongs to a frame.
    scene.PrepareSdl(runLengths);
    Picture back(kW, kH, Pattern::Random, 3), frame(kW, kH, Pattern::Random, 4);
    for (auto _ : st) {
        SDL_FillRect(back.sdl, nullptr, 0);
        SdlBlit(scene.background.sdl, nullptr, back.sdl, 0, 0);
        for (int i = 0; i < 90; ++i) {
            SdlBlit(scene.stones[i % 5].sdl, nullptr, back.sdl, BusyScene::StoneX(i), BusyScene::StoneY(i));
        }
        SdlBlit(scene.overlay.sdl, nullptr, back.sdl, 0, 0);
        for (int i = 0; i < 4; ++i) {
            SdlBlit(scene.glows[i].sdl, nullptr, back.sdl, BusyScene::GlowX(i), BusyScene::GlowY(i));
        }
        scene.font.DrawSdl(back.sdl, 8, 8, kLine10);
        // Stands for Present: the finished back surface is copied to a second one of the same
        // size.
        SdlBlit(back.sdl, nullptr, frame.sdl, 0, 0);
        benchmark::ClobberMemory();
    }
}

// The bound: memcpy of every byte the busy frame writes, piece by piece between buffers of the same sizes.
void BusyMemcpy(benchmark::State& st)
{
    const size_t screen = size_t(2) * kW * kH;
    // A stone is 24 rows of 48 bytes, 1152 in all. The copies below take keyed pieces whole,
    // transparent pixels included.
    std::vector<uint8_t> back(screen), background(screen, 1), overlay(screen, 2), frame(screen), stone(24 * 48, 3);
    BitmapFont font;
    size_t textBytes = size_t(2) * font.GetTextWidth(kLine10) * 20;
    for (auto _ : st) {
        std::memset(back.data(), 0, screen);
        std::memcpy(back.data(), background.data(), screen);
        for (int i = 0; i < 90; ++i) {
            // Each stone gets its own 1152-byte slot, packed without gaps. The last of the ninety
            // ends at byte 103680, inside the 153600 of the screen.
            std::memcpy(back.data() + (i % 100) * 1152, stone.data(), stone.size());
        }
        std::memcpy(back.data(), overlay.data(), screen);
        for (int i = 0; i < 4; ++i) {
            // Slots 100 to 103 lie beyond those of the stones; the last ends at 104 * 1152 =
            // 119808, still inside the buffer.
            std::memcpy(back.data() + (100 + i) * 1152, stone.data(), stone.size());
        }
        std::memcpy(back.data() + 4096, overlay.data(), textBytes);
        std::memcpy(frame.data(), back.data(), screen);
        benchmark::ClobberMemory();
    }
}

// ---- The desktop present: the 240 x 320 frame into a 480 x 640 window of 4-byte pixels ----

void DesktopPresentOurs(benchmark::State& st)
{
    Picture frame(kW, kH, Pattern::Random, 21);
    std::vector<uint16_t> pixels(size_t(kW) * kH);
    // ScaleFrame is given no source pitch, so the rows are packed tightly here, whatever spacing
    // the Surface uses between them.
    for (int y = 0; y < kH; ++y) {
        std::memcpy(&pixels[size_t(y) * kW], frame.ours.RowPixels(y), 2 * kW);
    }
    PixelTable table;
    // Built once, before the loop, so the figure covers the scaling and conversion of a frame but
    // not the making of the table.
    MakePixelTable(WindowFormat{4, 16, 0, 8, 0, 0, 0, 0}, &table);
    std::vector<uint8_t> window(size_t(4) * 2 * kW * 2 * kH);
    // The view fills the window exactly, at twice the frame's width and height, leaving no border.
    // The window holds 1920 * 640 = 1228800 bytes, the amount the window_480x640x4 memcpy moves.
    const ScreenView view = {0, 0, 2 * kW, 2 * kH};
    for (auto _ : st) {
        ScaleFrame(pixels.data(), kW, kH, table, window.data(), 4 * 2 * kW, 2 * kW, 2 * kH, view);
        benchmark::ClobberMemory();
    }
}

const size_t kScreenBytes = size_t(2) * kW * kH;

// The fastest repetition: other work on the machine only ever adds time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The name becomes "CopyOurs/plain_240x320", and PrintRatios looks results up by that exact text:
// a benchmark renamed here alone loses its ratio line. The "min" statistic is the aggregate that
// RatioReporter picks out.
BENCHMARK_CAPTURE(CopyOurs, plain_240x320, Pattern::Random, kW, kH, false, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopySdl, plain_240x320, Pattern::Random, kW, kH, false, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(Memcpy, screen, kScreenBytes)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopyOurs, keyed_24x24_random, Pattern::HalfKeyedRandom, 24, 24, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopySdl, keyed_24x24_random, Pattern::HalfKeyedRandom, 24, 24, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopyOurs, keyed_240x320_random, Pattern::HalfKeyedRandom, kW, kH, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopySdl, keyed_240x320_random, Pattern::HalfKeyedRandom, kW, kH, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopyOurs, keyed_24x24_runs, Pattern::HalfKeyedRuns, 24, 24, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopySdl, keyed_24x24_runs, Pattern::HalfKeyedRuns, 24, 24, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopyOurs, keyed_240x320_runs, Pattern::HalfKeyedRuns, kW, kH, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopySdl, keyed_240x320_runs, Pattern::HalfKeyedRuns, kW, kH, true, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopyOurs, alpha_24x24, Pattern::Random, 24, 24, false, true)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(CopySdl, alpha_24x24, Pattern::Random, 24, 24, false, true)->ComputeStatistics("min", Fastest);
BENCHMARK(ClearOurs)->ComputeStatistics("min", Fastest);
BENCHMARK(ClearSdl)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(Memset, screen, kScreenBytes)->ComputeStatistics("min", Fastest);
BENCHMARK(PresentOurs)->ComputeStatistics("min", Fastest);
BENCHMARK(PresentSdl)->ComputeStatistics("min", Fastest);
BENCHMARK(TextOurs)->ComputeStatistics("min", Fastest);
BENCHMARK(TextSdl)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BusyOurs, random_keys, Pattern::HalfKeyedRandom)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BusySdl, random_keys, Pattern::HalfKeyedRandom, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BusySdl, random_keys_rle, Pattern::HalfKeyedRandom, true)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BusyOurs, run_keys, Pattern::HalfKeyedRuns)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BusySdl, run_keys, Pattern::HalfKeyedRuns, false)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BusySdl, run_keys_rle, Pattern::HalfKeyedRuns, true)->ComputeStatistics("min", Fastest);
BENCHMARK(BusyMemcpy)->ComputeStatistics("min", Fastest);
BENCHMARK(DesktopPresentOurs)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(Memcpy, window_480x640x4, size_t(4) * 2 * kW * 2 * kH)->ComputeStatistics("min", Fastest);

// Keeps every benchmark's time per iteration (the fastest of the repetitions when there are several),
// to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // A single run counts as long as no minimum is known for its name. With one repetition
            // there are no aggregates and its time is kept; with several, the "min" aggregate
            // replaces whatever single time was stored, and later single runs are ignored.
            bool single = r.run_type == Run::RT_Iteration && fastest.count(r.run_name.str()) == 0;
            bool min = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if (r.error_occurred || r.iterations <= 0 || !(single || min)) {
                continue;
            }
            seconds[r.run_name.str()] = r.GetAdjustedRealTime();  // same time unit for every benchmark here
            if (min) {
                fastest.insert(r.run_name.str());
            }
        }
        // The base class still prints the usual table; without this call the results would be
        // collected silently.
        ConsoleReporter::ReportRuns(runs);
    }
    // Keyed by the run name without any aggregate suffix, so a single run and its minimum share
    // one entry.
    std::map<std::string, double> seconds;
    // Names whose entry in `seconds` already comes from a "min" aggregate.
    std::set<std::string> fastest;
};

// `top` may name two benchmarks ("A|B"): the faster of them counts (SDL's best case).
void PrintRatio(const RatioReporter& r, const char* what, const std::string& top, const char* bottom, bool atMost,
                double target)
{
    std::string first = top.substr(0, top.find('|'));
    // With no '|' both names are the same and the minimum below changes nothing.
    // "BusySdl/run_keys|BusySdl/run_keys_rle" splits into its two halves.
    std::string second = top.find('|') == std::string::npos ? first : top.substr(top.find('|') + 1);
    auto a = r.seconds.find(first);
    auto a2 = r.seconds.find(second);
    auto b = r.seconds.find(bottom);
    // A benchmark left out by a filter, or one that failed, has no entry. The line is then
    // skipped, also when just one of the two top names is absent.
    if (a == r.seconds.end() || a2 == r.seconds.end() || b == r.seconds.end()) {
        return;
    }
    double ratio = std::min(a->second, a2->second) / b->second;
    // "Ours / memcpy" ratios have an upper limit and "SDL / ours" ratios a lower one. 1.25 meets a
    // target of at most 1.3; SDL at 10 against ours at 2 gives 5.0, which just meets at least 5.0.
    bool met = atMost ? ratio <= target : ratio >= target;
    std::printf("%-44s %8.2f   target %s %-5.2f %s\n", what, ratio, atMost ? "<=" : ">=", target, met ? "met" : "MISSED");
}

void PrintRatios(const RatioReporter& r)
{
    // The plain kernels are held to the same looser busy-frame targets as SSE2, for example 1.7
    // times memcpy instead of 1.5. The other targets do not depend on the tier.
    bool sse2 = BlitCurrentTier() == BlitTier::Sse2 || BlitCurrentTier() == BlitTier::Plain;
    std::printf("\nRatios (same run), kernels: %s\n", BlitTierName(BlitCurrentTier()));
    PrintRatio(r, "plain copy 240x320: ours / memcpy", "CopyOurs/plain_240x320", "Memcpy/screen", true, 1.3);
    PrintRatio(r, "plain copy 240x320: SDL / ours", "CopySdl/plain_240x320", "CopyOurs/plain_240x320", false, 1.0);
    PrintRatio(r, "Gf2D::Clear: ours / memset", "ClearOurs", "Memset/screen", true, 1.3);
    PrintRatio(r, "Gf2D::Clear: SDL_FillRect / ours", "ClearSdl", "ClearOurs", false, 1.0);
    PrintRatio(r, "Gf2D::Present (x pitch 2): ours / memcpy", "PresentOurs", "Memcpy/screen", true, 1.3);
    PrintRatio(r, "Gf2D::Present: SDL / ours", "PresentSdl", "PresentOurs", false, 1.0);
    PrintRatio(r, "keyed 24x24 random: SDL / ours", "CopySdl/keyed_24x24_random", "CopyOurs/keyed_24x24_random", false, 5.0);
    PrintRatio(r, "keyed 240x320 random: SDL / ours", "CopySdl/keyed_240x320_random", "CopyOurs/keyed_240x320_random", false, 5.0);
    PrintRatio(r, "keyed 24x24 runs: SDL / ours", "CopySdl/keyed_24x24_runs", "CopyOurs/keyed_24x24_runs", false, 1.0);
    PrintRatio(r, "keyed 240x320 runs: SDL / ours", "CopySdl/keyed_240x320_runs", "CopyOurs/keyed_240x320_runs", false, 1.0);
    PrintRatio(r, "alpha 24x24 at 0.5: SDL / ours", "CopySdl/alpha_24x24", "CopyOurs/alpha_24x24", false, 1.0);
    PrintRatio(r, "DrawText 30 characters: SDL / ours", "TextSdl", "TextOurs", false, 1.0);
    PrintRatio(r, "busy frame, random keys: ours / memcpy", "BusyOurs/random_keys", "BusyMemcpy", true, sse2 ? 1.7 : 1.5);
    PrintRatio(r, "busy frame, run keys: ours / memcpy", "BusyOurs/run_keys", "BusyMemcpy", true, sse2 ? 1.7 : 1.5);
    PrintRatio(r, "busy frame, random keys: SDL best / ours", "BusySdl/random_keys|BusySdl/random_keys_rle",
               "BusyOurs/random_keys", false, sse2 ? 10.0 : 15.0);
    PrintRatio(r, "busy frame, run keys: SDL best / ours", "BusySdl/run_keys|BusySdl/run_keys_rle",
               "BusyOurs/run_keys", false, sse2 ? 7.0 : 10.0);
    PrintRatio(r, "desktop present x2: ours / memcpy of window", "DesktopPresentOurs", "Memcpy/window_480x640x4",
               true, 2.0);
}

// --busy-frames=N: draws N busy frames and nothing else, for counting instructions under callgrind.
bool CountingMode(int argc, char** argv)
{
    // Expects main to have taken out and applied --kernels= already, so the counted frames use the
    // chosen kernels. Returns true when the flag was found, and main then ends without running a
    // benchmark.
    const char* flag = "--busy-frames=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            // Text that is not a number gives 0: no frame is drawn, yet the mode still counts as
            // handled.
            int frames = std::atoi(argv[i] + std::strlen(flag));
            // Scene and display are built outside RunBusyFrame, so their set-up does not enter a
            // count limited to that function.
            BusyScene scene(Pattern::HalfKeyedRandom);
            OpenDisplay d;
            for (int f = 0; f < frames; ++f) {
                RunBusyFrame(scene, d.display);
            }
            std::printf("%d busy frames drawn\n", frames);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--kernels=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) {
            args.push_back(argv[i]);
            continue;
        }
        BlitTier tier;
        // The second call runs only for a known name, so `tier` is never read unset. An unknown
        // name or a tier that cannot be used ends the program with 2 rather than measuring other
        // kernels.
        if (!BlitTierFromName(argv[i] + std::strlen(flag), &tier) || !BlitUseTier(tier)) {
            std::fprintf(stderr, "bench_gfx: kernels %s are not available here (plain, sse2, sse41, avx2)\n",
                         argv[i] + std::strlen(flag));
            return 2;
        }
    }
    argc = static_cast<int>(args.size());
    // argv now points into `args`, without the kernel flags. The push_back calls below may move
    // that storage, so after them the arguments are taken from `args` again.
    argv = args.data();
    if (CountingMode(argc, argv)) {
        return 0;
    }
    // Five repetitions by default, interleaved at random so that both sides of a ratio meet the same load,
    // each figure the fastest of them: steadier ratios on a shared machine.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        // 23 is the length of "--benchmark_repetitions", so the flag is found whatever value
        // follows it. A caller who sets it gets none of the three defaults, not just a different
        // count.
        given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    if (!given) {
        // `args` holds bare pointers into these strings, so they are locals of main and outlive
        // the library's use of them.
        args.push_back(&repetitions[0]);
        args.push_back(&aggregatesOnly[0]);
        args.push_back(&interleaved[0]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter's times are complete once the run has returned, so the ratios come after the
    // whole table.
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
