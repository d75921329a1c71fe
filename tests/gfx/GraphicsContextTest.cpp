// GraphicsContextTest.cpp: line stepping and clipping, outlines, fills, and copies against a per-pixel reference.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "GfxFixtures.h"
#include "gfx/BlitKernels.h"
#include "gfx/GraphicsContext.h"
#include "gfx/Surface.h"

namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

const Color kWhite(0xFFFFFF);

// A cleared target with its context.
struct Canvas {
    Surface surface;
    Canvas(int32_t w, int32_t h)
    {
        surface.Create(w, h);
        surface.CreateGC();
        surface.GetGC()->Clear(Color(0));
    }
    GraphicsContext* gc() { return surface.GetGC(); }
    Pixels Set() const
    {
        Pixels p;
        for (int32_t y = 0; y < surface.Height(); ++y) {
            for (int32_t x = 0; x < surface.Width(); ++x) {
                if (surface.GetPixel(x, y) != 0) {
                    p.insert({x, y});
                }
            }
        }
        return p;
    }
};

TEST(DrawLine, StepsAndLeavesOutTheEndPoint)
{
    struct Case {
        int32_t x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {2, 2, 2, 2, {}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 10, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}}},
        {3, 3, 0, 3, {{3, 3}, {2, 3}, {1, 3}}},
        {5, 9, 5, 6, {{5, 9}, {5, 8}, {5, 7}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        canvas.gc()->DrawLine(c.x0, c.y0, c.x1, c.y1, kWhite);
        EXPECT_EQ(canvas.Set(), c.expected) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(DrawLine, ClipsByRegionCodes)
{
    Canvas canvas(240, 320);
    canvas.gc()->DrawLine(-10, 5, 10, 5, kWhite);
    Pixels expected;
    for (int32_t x = 0; x <= 9; ++x) {
        expected.insert({x, 5});
    }
    EXPECT_EQ(canvas.Set(), expected);

    Canvas left(240, 320);
    left.gc()->DrawLine(-10, 5, -1, 300, kWhite);
    EXPECT_TRUE(left.Set().empty());

    // A clipped diagonal: the start moves onto the top edge, the end onto the right edge.
    Canvas small(10, 10);
    small.gc()->DrawLine(-2, -2, 20, 20, kWhite);
    Pixels diagonal;
    for (int32_t i = 0; i < 9; ++i) {
        diagonal.insert({i, i});
    }
    EXPECT_EQ(small.Set(), diagonal);

    // Both ends clipped: the end moved onto the right edge is left out like any end point.
    Canvas edge(16, 16);
    edge.gc()->DrawLine(-100000, 8, 100000, 8, kWhite);
    EXPECT_EQ(edge.Set().size(), 15u);
    EXPECT_EQ(edge.Set().count({15, 8}), 0u);
    // Extreme coordinates overflow the clipping products; memory stays untouched (ASan watches).
    edge.gc()->DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kWhite);
    edge.gc()->DrawLine(INT32_MAX, 3, INT32_MIN, 9, kWhite);
}

TEST(DrawRect, ClipsEachPixel)
{
    Canvas canvas(20, 20);
    canvas.gc()->DrawRect(-5, -5, 5, 5, kWhite);
    Pixels expected;
    for (int32_t i = 0; i <= 5; ++i) {
        expected.insert({5, i});
        expected.insert({i, 5});
    }
    EXPECT_EQ(canvas.Set(), expected);

    Canvas inverted(20, 20);
    inverted.gc()->DrawRect(5, 5, 2, 8, kWhite);  // x0 > x1: only the two columns, rows 5..8
    EXPECT_EQ(inverted.Set(), (Pixels{{5, 5}, {5, 6}, {5, 7}, {5, 8}, {2, 5}, {2, 6}, {2, 7}, {2, 8}}));
}

TEST(FillRect, FillsTheInclusiveRectangleAndKeepsMemoryIntact)
{
    Canvas canvas(8, 6);
    canvas.gc()->FillRect(1, 2, 3, 3, kWhite);
    Pixels expected;
    for (int32_t y = 2; y <= 3; ++y) {
        for (int32_t x = 1; x <= 3; ++x) {
            expected.insert({x, y});
        }
    }
    EXPECT_EQ(canvas.Set(), expected);
    EXPECT_EQ(canvas.surface.GetPixel(1, 2), 0xFFFF);

    Canvas empty(8, 6);
    empty.gc()->FillRect(3, 4, 5, 2, kWhite);  // y0 > y1
    empty.gc()->FillRect(5, 1, 2, 3, kWhite);  // x0 > x1
    EXPECT_TRUE(empty.Set().empty());

    // Out-of-range calls are cut to the target (ASan watches the memory around it).
    Canvas bar(8, 6);
    bar.gc()->FillRect(6, 4, 70, 9, kWhite);
    EXPECT_EQ(bar.Set(), (Pixels{{6, 4}, {7, 4}, {6, 5}, {7, 5}}));
}

TEST(Clear, FillsEveryPixelWithTheColour)
{
    Canvas canvas(7, 3);
    canvas.gc()->Clear(Color(0xFFFF00));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            EXPECT_EQ(canvas.surface.GetPixel(x, y), 0xFFE0);
        }
    }
}

// A source whose pixel (x, y) is 100 * y + x + 1, so every copied pixel names where it came from.
void Numbered(Surface& s, int32_t w, int32_t h)
{
    s.Create(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            SetPixel(s, x, y, static_cast<uint16_t>(100 * y + x + 1));
        }
    }
}

TEST(Blit, ClipsToTheTargetOnly)
{
    Surface source;
    Numbered(source, 10, 10);
    Canvas canvas(40, 40);
    canvas.gc()->Blit(&source, -3, -2, 0, Color(0), 0, 0.0f);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            uint16_t expected = (x <= 6 && y <= 7) ? static_cast<uint16_t>(100 * (y + 2) + (x + 3) + 1) : 0;
            ASSERT_EQ(canvas.surface.GetPixel(x, y), expected) << x << "," << y;
        }
    }

    Surface big;
    Numbered(big, 50, 50);
    Canvas region(40, 40);
    region.gc()->BlitRegion(&big, 20, 30, 8, 8, 5, -3, 0, Color(0), 0, 0.0f);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            bool inside = x >= 5 && x <= 12 && y <= 4;
            uint16_t expected = inside ? static_cast<uint16_t>(100 * (y + 33) + (x - 5 + 20) + 1) : 0;
            ASSERT_EQ(region.surface.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Blit, KeyAndWeightRules)
{
    struct Case {
        const char* what;
        uint16_t source, target;
        bool keyed;
        uint32_t key;
        bool alphaFlag;
        float alpha;
        uint16_t expected;
    };
    const Case cases[] = {
        {"keyed pixel is skipped", 0xFFE0, 0x1234, true, 0xFFFF00, false, 0, 0x1234},
        {"key compares in 5-6-5", 0xFFE0, 0x1234, true, 0xFCFE07, false, 0, 0x1234},
        {"other pixels are copied", 0xFFE1, 0x1234, true, 0xFFFF00, false, 0, 0xFFE1},
        {"alpha 0.01 draws nothing", 0xF800, 0x0000, false, 0, true, 0.01f, 0x0000},
        {"alpha 0.5 halves red down", 0xF800, 0x0000, false, 0, true, 0.5f, 15 << 11},
        {"alpha 1 copies", 0x1234, 0xFFFF, false, 0, true, 1.0f, 0x1234},
        {"blending toward black floors", 0x0000, 0xFFFF, false, 0, true, 0.5f, (15 << 11) | (31 << 5) | 15},
        {"keyed blend skips the key", 0xFFE0, 0x0000, true, 0xFFFF00, true, 0.5f, 0x0000},
        {"keyed blend blends the rest", 0x07E0, 0x0000, true, 0xFFFF00, true, 0.5f, 31 << 5},
        {"negative alpha draws nothing", 0xF800, 0x0000, false, 0, true, -0.5f, 0x0000},
        {"alpha above 1 is opaque", 0x1234, 0xFFFF, false, 0, true, 3.0f, 0x1234},
    };
    for (const Case& c : cases) {
        Surface source;
        source.Create(1, 1);
        SetPixel(source, 0, 0, c.source);
        Canvas canvas(1, 1);
        SetPixel(canvas.surface, 0, 0, c.target);
        canvas.gc()->Blit(&source, 0, 0, c.keyed, Color(c.key), c.alphaFlag, c.alpha);
        EXPECT_EQ(canvas.surface.GetPixel(0, 0), c.expected) << c.what;
    }
}

TEST(Blit, NamedRegionsOutsideTheSourceAreLeftOut)
{
    Surface source;
    Numbered(source, 4, 4);
    Canvas canvas(10, 10);
    canvas.gc()->BlitRegion(&source, -2, 2, 8, 5, 0, 0, 0, Color(0), 0, 0.0f);
    // Source columns 0..3 of rows 2..3 land where the named region puts them: columns 2..5.
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            bool inside = x >= 2 && x <= 5 && y <= 1;
            uint16_t expected = inside ? static_cast<uint16_t>(100 * (y + 2) + (x - 2) + 1) : 0;
            ASSERT_EQ(canvas.surface.GetPixel(x, y), expected) << x << "," << y;
        }
    }
    canvas.gc()->Blit(nullptr, 0, 0, 0, Color(0), 0, 0.0f);
}

// Switches the kernel form for one test; the default (the widest available) comes back even when an
// assertion ends the test early.
class KernelForm {
public:
    explicit KernelForm(BlitTier tier) { BlitUseTier(tier); }
    ~KernelForm() { BlitUseTier(BlitBestTier()); }
};

// Random sizes, positions (partly outside), keys on a half-transparent pattern and alphas in 0..1,
// every mode, every kernel form: the fast paths must give the reference's pixels exactly.
TEST(Blit, FastPathsMatchThePerPixelReference)
{
    std::mt19937 rng(1234);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (BlitTier tier : kBlitTiers) {
        if (!BlitTierAvailable(tier)) {
            continue;
        }
        KernelForm form(tier);
        for (int32_t round = 0; round < 600; ++round) {
            int32_t sw = pick(1, 70), sh = pick(1, 12);
            Surface source;
            source.Create(sw, sh);
            uint16_t key = static_cast<uint16_t>(pick(0, 0xFFFF));
            for (int32_t y = 0; y < sh; ++y) {
                for (int32_t x = 0; x < sw; ++x) {
                    SetPixel(source, x, y, pick(0, 1) ? key : static_cast<uint16_t>(pick(0, 0xFFFF)));
                }
            }
            int32_t tw = pick(1, 80), th = pick(1, 14);
            Surface fast, slow;
            fast.Create(tw, th);
            slow.Create(tw, th);
            fast.CreateGC();
            for (int32_t y = 0; y < th; ++y) {
                for (int32_t x = 0; x < tw; ++x) {
                    uint16_t p = static_cast<uint16_t>(pick(0, 0xFFFF));
                    SetPixel(fast, x, y, p);
                    SetPixel(slow, x, y, p);
                }
            }
            int32_t rx = pick(0, sw - 1), ry = pick(0, sh - 1);
            int32_t rw = pick(1, sw - rx), rh = pick(1, sh - ry);
            int32_t x = pick(-rw, tw), y = pick(-rh, th);
            bool keyed = pick(0, 1), alphaFlag = pick(0, 1);
            float alpha = pick(0, 1000) / 1000.0f;
            Color keyColor(((key >> 11) << 19) | (((key >> 5) & 0x3F) << 10) | ((key & 0x1F) << 3));
            fast.GetGC()->BlitRegion(&source, rx, ry, rw, rh, x, y, keyed, keyColor, alphaFlag, alpha);
            ReferenceBlitRegion(slow, source, rx, ry, rw, rh, x, y, keyed, keyColor, alphaFlag, alpha);
            for (int32_t py = 0; py < th; ++py) {
                for (int32_t px = 0; px < tw; ++px) {
                    ASSERT_EQ(fast.GetPixel(px, py), slow.GetPixel(px, py))
                        << BlitTierName(tier) << " round " << round << " at " << px << "," << py;
                }
            }
        }
    }
}

// Fills and the double-size widening at every width that meets a different row plan (vector count,
// ragged end, pixel tail), every form: only the named pixels change, each to the rule's value.
TEST(Kernels, FillsAndWideningsMatchThePlainRuleAtEveryForm)
{
    for (BlitTier tier : kBlitTiers) {
        if (!BlitTierAvailable(tier)) {
            continue;
        }
        KernelForm form(tier);
        for (int32_t w = 1; w <= 70; ++w) {
            // Three rows of w + 2 pixels, a guard pixel on each side: the middle row filled alone, then the
            // outer two as rows two apart.
            std::vector<uint16_t> fill(3 * (w + 2), 0x5A5A);
            BlitFill(reinterpret_cast<uint8_t*>(&fill[w + 3]), 2 * (w + 2), w, 1, 0x1234);
            BlitFill(reinterpret_cast<uint8_t*>(&fill[1]), 4 * (w + 2), w, 2, 0x4321);
            std::vector<uint16_t> source(w), wide(2 * w + 2, 0x5A5A);
            for (int32_t x = 0; x < w; ++x) {
                source[x] = static_cast<uint16_t>(x * 977 + 3);
            }
            BlitDoubleRow(&wide[1], source.data(), w);
            for (int32_t i = 0; i < 3 * (w + 2); ++i) {
                int32_t row = i / (w + 2), x = i % (w + 2) - 1;
                uint16_t expected = x < 0 || x >= w ? 0x5A5A : (row == 1 ? 0x1234 : 0x4321);
                ASSERT_EQ(fill[i], expected) << BlitTierName(tier) << " fill width " << w << " at " << i;
            }
            for (int32_t i = 0; i < 2 * w + 2; ++i) {
                uint16_t expected = i == 0 || i > 2 * w ? 0x5A5A : source[(i - 1) / 2];
                ASSERT_EQ(wide[i], expected) << BlitTierName(tier) << " widening " << w << " at " << i;
            }
        }
    }
}

TEST(Blit, EveryWeightBlendsEveryFieldPairExactly)
{
    // All 64 weights on pixels covering every field value as source and as destination.
    Surface source, fast, slow;
    const int32_t n = 64 * 64;
    source.Create(n, 1);
    for (int32_t i = 0; i < n; ++i) {
        int32_t s = i / 64;  // paired below with destination value i % 64 in every field
        SetPixel(source, i, 0, static_cast<uint16_t>(((s & 31) << 11) | (s << 5) | (31 - (s & 31))));
    }
    for (BlitTier tier : kBlitTiers) {
        if (!BlitTierAvailable(tier)) {
            continue;
        }
        KernelForm form(tier);
        for (int32_t w = 1; w <= 64; ++w) {
            fast.Create(n, 1);
            slow.Create(n, 1);
            fast.CreateGC();
            for (int32_t i = 0; i < n; ++i) {
                int32_t d = i % 64;
                uint16_t p = static_cast<uint16_t>(((d & 31) << 11) | (d << 5) | (d >> 1));
                SetPixel(fast, i, 0, p);
                SetPixel(slow, i, 0, p);
            }
            float alpha = w / 64.0f;
            fast.GetGC()->Blit(&source, 0, 0, 0, Color(0), 1, alpha);
            ReferenceBlitRegion(slow, source, 0, 0, n, 1, 0, 0, false, Color(0), true, alpha);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_EQ(fast.GetPixel(i, 0), slow.GetPixel(i, 0)) << "weight " << w << " pixel " << i;
            }
        }
    }
}

}  // namespace
