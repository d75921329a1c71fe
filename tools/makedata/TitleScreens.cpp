// TitleScreens.cpp: the company logo, the title lettering and the title animation.
#include <cmath>
#include <string>

#include "makedata/AnimationKit.h"
#include "makedata/PanelArt.h"
#include "makedata/SeaArt.h"
#include "makedata/Screens.h"
#include "makedata/Shapes.h"
#include "makedata/TextArt.h"

namespace makedata {

namespace {

// Composes the opening pictures: a logo screen, the lettering of the name and the timed title
// animation. AddTitle draws its own pictures, adds them to the sheets in the context and refers to
// them from layers by the picture records it gets back; the sparkles, bubbles and light shaft come
// from the context ready made. The lettering is a function of a scale, so it can also be drawn at
// other sizes. All times are in seconds and fit within this length.
const float kTitleTime = 3.0f;

TextStyle Lettering(int pixels, uint32_t top, uint32_t bottom, float outline, float tracking)
{
    TextStyle s;
    s.pixels = pixels;
    s.tracking = tracking;
    s.top = Hex(top);
    s.bottom = Hex(bottom);
    s.outline = outline;
    s.outlineColour = Hex(0x04182E);
    s.shadowX = 0;
    // The shadow drops one pixel further than the outline is wide, so a strip of it shows below:
    // an outline of 3 gives 4.
    s.shadowY = static_cast<int>(std::lround(outline + 1.0f));
    s.shadowColour = Hex(0x010812);
    return s;
}

Canvas TitleBackdrop()
{
    SeaStyle style;
    style.seed = 8;
    style.top = Hex(0x2A86B6);
    style.rays = 0.5f;
    style.caustics = 0.35f;
    style.floor = 58.0f;
    style.weeds = 12;
    style.snow = 110;
    return SeaBackdrop(240, 320, style);
}

// A large stone that drops in from above the screen, lands at (x, y), bounces once and glints.
Layer FallingStone(PackContext& ctx, int colour, float x, float y, float start)
{
    const int size = 34;
    Layer l;
    l.name = "STONE" + std::to_string(colour);
    for (int f = 0; f < kGlintFrames; f++) {
        Canvas tile(size, size);
        // The first frame is the plain stone; the others put the light at 0.25, 0.5 and 0.75.
        float glint = f == 0 ? -1.0f : static_cast<float>(f) / static_cast<float>(kGlintFrames);
        DrawStone(tile, colour, size * 0.5f, size * 0.5f, size - 2.0f, glint);
        // Each stone glints 0.1 s after its left neighbour. Stone 0 shows its frames at 2.17, 2.24
        // and 2.31 s.
        l.AddPicture(f == 0 ? 0.0f : 2.1f + 0.1f * colour + 0.07f * f, ctx.titleText.Picture(ctx.titleText.Add(tile)));
    }
    // Returns to the plain stone by using its first picture again rather than adding a second copy
    // to the sheet. For the last stone this comes at 2.88 s, still inside the title.
    l.AddPicture(2.1f + 0.1f * colour + 0.07f * kGlintFrames, l.pictures[0].value());
    // The repeated key holds the stone above the screen until start; without it the interpolation
    // would let it drift down from time 0. At y = -40 a tile 34 pixels high ends 6 pixels above
    // the edge.
    l.AddPosition(0.0f, x, -40.0f).AddPosition(start, x, -40.0f).AddPosition(start + 0.45f, x, y);
    l.AddPosition(start + 0.55f, x, y - 7.0f).AddPosition(start + 0.65f, x, y);
    l.interpolatePositions = true;
    return l;
}

}  // namespace

Canvas TitleLettering(const PackContext& ctx, float scale)
{
    // Rounds to whole pixels after scaling, so positions and sizes are written as for scale 1.
    auto px = [&](float v) { return static_cast<int>(std::lround(v * scale)); };
    Canvas c(px(232.0f), px(132.0f));
    float cx = static_cast<float>(c.Width()) * 0.5f;
    DrawText(c, ctx.display, "KESTAN", cx, px(26.0f), Align::Centre,
             Lettering(px(20.0f), 0xFFF4C4, 0xE3A435, 2.0f * scale, 5.0f * scale));
    // The name gets the largest size that leaves room for its outline inside the picture.
    TextStyle name = Lettering(px(50.0f), 0xF2FEFF, 0x4FC8EA, 3.0f * scale, 0.0f);
    // At scale 1 the text may take 222 of the 232 pixels; the outline uses 3 on each side of what
    // is left.
    while (TextWidth(ctx.label, "Velmarine", name) > static_cast<float>(c.Width()) - 10.0f * scale) {
        name.pixels--;
    }
    DrawText(c, ctx.label, "Velmarine", cx, px(80.0f), Align::Centre, name);
    // The numeral sits between two thin gold lines.
    float y = static_cast<float>(px(108.0f));
    for (float side : {-1.0f, 1.0f}) {
        // At scale 1 the lines run from 22 to 78 pixels on either side of the centre, leaving the
        // gap for the numeral.
        Vec a{cx + side * 22.0f * scale, y}, b{cx + side * 78.0f * scale, y};
        FillShape(c, [&](Vec p) { return SdSegment(p, a, b, 1.3f * scale); }, [&](Vec, float) { return Hex(0xE8B64A); });
    }
    DrawText(c, ctx.display, "II", cx, px(119.0f), Align::Centre,
             Lettering(px(28.0f), 0xFFF4C4, 0xE3A435, 2.0f * scale, 2.0f * scale));
    return c;
}

// About three seconds: the sea, stones dropping into an arc, the name fading in, a twinkle; the
// last keys hold, so the title rests on its finished picture until the scene moves on.
void AddTitle(PackContext& ctx, std::vector<Animation>& out)
{
    Animation a{"TITLE", {}};
    Layer name = Still("NAME", ctx.titleText.Picture(ctx.titleText.Add(TitleLettering(ctx, 1.0f))), 4.0f, 50.0f);
    // Both lists are emptied together, since each position belongs to the time at the same index;
    // the single resting position gives way to a slide of 10 pixels.
    name.positions.clear();
    name.positionTimes.clear();
    name.AddPosition(0.0f, 4.0f, 40.0f).AddPosition(0.9f, 4.0f, 40.0f).AddPosition(1.8f, 4.0f, 50.0f);
    name.interpolatePositions = true;
    // The second zero key delays the fade until 0.9 s, when the slide starts too, and both end at
    // 1.8 s.
    name.AddAlpha(0.0f, 0.0f).AddAlpha(0.9f, 0.0f).AddAlpha(1.8f, 1.0f).AddAlpha(kTitleTime, 1.0f);
    name.interpolateAlphas = true;
    // Layers are listed from front to back: the twinkles come first, and the sea, which covers the
    // whole screen, has to stay last.
    a.layers.push_back(Twinkle("TWINKLE", ctx.sparkle, 176.0f, 150.0f, 1.95f, kTitleTime));
    a.layers.push_back(Twinkle("TWINKLE", ctx.sparkle, 52.0f, 74.0f, 2.35f, kTitleTime));
    a.layers.push_back(name);
    for (int c = 0; c < kStoneColours; c++) {
        float x = 6.0f + 38.0f * static_cast<float>(c);
        // The squared distance from the middle of the row bends it into an arc: the outer stones
        // get 6.25 and rest at y = 211, the two inner ones get 0.25 and rest at 196.6.
        float arc = (static_cast<float>(c) - 2.5f) * (static_cast<float>(c) - 2.5f);
        a.layers.push_back(FallingStone(ctx, c, x, 196.0f + 2.4f * arc, 0.15f + 0.11f * static_cast<float>(c)));
    }
    const float xs[4] = {30.0f, 92.0f, 150.0f, 214.0f};
    // Uses entries 1 to 4 of the bubbles, each starting 0.2 further along than the one before.
    for (int i = 0; i < 4; i++) {
        // Looping tracks count towards the duration: every loop here is exactly the title's length.
        a.layers.push_back(Bubble("BUBBLE", ctx.bubbles[1 + i % 4], xs[i], -20.0f, 330.0f, 7.0f, kTitleTime,
                                  0.15f + 0.2f * static_cast<float>(i), 0.6f));
    }
    a.layers.push_back(Breathing("SHAFT", ctx.shaft, 62.0f, 0.0f, 0.06f, 0.2f, kTitleTime));
    a.layers.push_back(Still("SEA", ctx.title.Picture(ctx.title.Add(TitleBackdrop())), 0.0f, 0.0f));
    out.push_back(a);
}

Canvas CompanyLogo(const PackContext& ctx)
{
    Canvas c(240, 320);
    c.Fill([&](int x, int y) {
        float dx = (static_cast<float>(x) - 120.0f) / 160.0f, dy = (static_cast<float>(y) - 130.0f) / 200.0f;
        // The factor 1.6 reaches the dark colour 100 pixels to the side of the centre and 125
        // above or below it.
        return Mix(Hex(0x0B2740), Hex(0x01050C), Clamp01(std::sqrt(dx * dx + dy * dy) * 1.6f));
    });
    // The emblem: a wave curling inside a ring.
    Vec o{120.0f, 112.0f};
    FillShape(c, [&](Vec p) { return std::fabs(SdCircle(p, o, 38.0f)) - 4.0f; },
              [&](Vec p, float) { return Mix(Hex(0xFFE7A0), Hex(0xD8962A), (p.y - 74.0f) / 76.0f); });
    FillShape(c, [&](Vec p) {
        float wave = (p.y - o.y) - 9.0f * std::sin((p.x - o.x) * 0.11f) + 4.0f;
        // The larger of two distances keeps only what lies in both shapes: the disc and the water
        // below the wave line. The disc's radius of 31 leaves 3 pixels to the ring, whose inner
        // edge is at 34.
        return std::fmax(SdCircle(p, o, 31.0f), -wave);
    }, [&](Vec p, float) { return Mix(Hex(0x6FE3FF), Hex(0x0D6A9C), (p.y - 100.0f) / 44.0f); });
    TextStyle big;
    big.pixels = 30;
    big.tracking = 4.0f;
    big.top = Hex(0xFFFFFF);
    big.bottom = Hex(0xA9E6F8);
    big.shadowY = 2;
    DrawText(c, ctx.display, "QUENTAX", 120.0f, 190, Align::Centre, big);
    // Each style starts as a copy of the one before, so the shadow set on the big lettering
    // carries over to both smaller lines.
    TextStyle small = big;
    small.pixels = 15;
    small.tracking = 9.0f;
    small.top = small.bottom = Hex(0xE8B64A);
    DrawText(c, ctx.display, "GAMES", 120.0f, 212, Align::Centre, small);
    TextStyle note = small;
    note.pixels = 11;
    note.tracking = 1.0f;
    note.top = note.bottom = Hex(0x6F9AB4);
    DrawText(c, ctx.label, "Loading", 120.0f, 233, Align::Centre, note);
    return c;
}

}  // namespace makedata
