// SeaArt.cpp: gradient water, light shafts from a point above the surface, caustics, drifting specks,
// a sandy floor with rocks and sea grass.
#include "makedata/SeaArt.h"

#include <cmath>

#include "makedata/Dither.h"
#include "makedata/Noise.h"
#include "makedata/Shapes.h"

namespace makedata {

namespace {

// Paints the sea scenes and the small pictures that float in them. SeaBackdrop fills the water
// point by point, then lays specks, weeds, sand and rocks over it. Positions are worked out in
// coordinates of a 240 by 320 screen and shifted by ox and oy only for drawing, so a smaller pane
// drawn with the same style lines up with the full backdrop. FloorLine is shared by sand, weeds
// and rocks, which keeps them on the same ground.
const float kScreenW = 240.0f, kScreenH = 320.0f;

// Light shafts fan out from a point above the screen; noise over the angle sets their widths.
float Shafts(float x, float y, uint32_t seed)
{
    // The angle is measured from straight down, at a source 84 pixels from the left and 140 above
    // the top edge.
    float angle = std::atan2(x - kScreenW * 0.35f, y + 140.0f);
    // The second coordinate is fixed, so the noise changes only with the angle and each beam stays
    // straight along its ray.
    float n = Fbm(angle * 9.0f, 0.5f, 3, seed);
    float beam = SmoothStep(0.48f, 0.78f, n);
    // The clamp keeps the base from going negative, which a fractional power would turn into NaN.
    // The fade would reach zero at y = 336, just below the screen.
    float depth = std::pow(Clamp01(1.0f - y / (kScreenH * 1.05f)), 1.6f);
    return beam * depth;
}

float Caustics(float x, float y, uint32_t seed)
{
    float n = Fbm(x * 0.045f, y * 0.09f, 3, seed + 7u);
    float ridge = 1.0f - std::fabs(n - 0.5f) * 2.0f;  // bright threads where the noise crosses 0.5
    // The high power thins the ridge into threads: noise 0.5 gives 1, but 0.6 gives 0.8 and then
    // about 0.26. Below y = 110 nothing is left.
    return std::pow(ridge, 6.0f) * Clamp01(1.0f - y / 110.0f);
}

Rgba Water(float x, float y, const SeaStyle& s)
{
    float t = Clamp01(y / kScreenH);
    // The noise bends the gradient by up to 0.09 either way, which can leave 0..1, so t is clamped
    // again for the mix.
    t = t + (Fbm(x * 0.01f, y * 0.012f, 3, s.seed + 3u) - 0.5f) * 0.18f;
    Rgba c = Mix(s.top, s.bottom, Clamp01(t));
    Rgba light = Hex(0xBFF2FF);
    c = Mix(c, light, Clamp01(Shafts(x, y, s.seed) * s.rays + Caustics(x, y, s.seed) * s.caustics));
    // Corners fall off into the deep.
    float vx = (x / kScreenW - 0.5f) * 2.0f, vy = (y / kScreenH - 0.5f) * 2.0f;
    // At the corners the clamped term is 1 and the water keeps 72% of its brightness; the centre
    // keeps all of it.
    return Shade(c, 1.0f - 0.28f * Clamp01((vx * vx + vy * vy) * 0.5f));
}

float FloorLine(float x, const SeaStyle& s)
{
    // A floor of 40 puts the line between y = 298 and y = 280, since the factor runs from 0.55 to
    // 1.
    return kScreenH - s.floor * (0.55f + 0.45f * Fbm(x * 0.018f, 3.7f, 3, s.seed + 11u));
}

void DrawFloor(Canvas& c, const SeaStyle& s, int ox, int oy)
{
    // The value is negative below the floor line, which marks the sand as inside. It is a vertical
    // difference, not the shortest distance to the line.
    FillShape(c, [&](Vec p) { return FloorLine(p.x + static_cast<float>(ox), s) - (p.y + static_cast<float>(oy)); },
              [&](Vec p, float) {
                  float sx = p.x + static_cast<float>(ox), sy = p.y + static_cast<float>(oy);
                  float grain = Fbm(sx * 0.3f, sy * 0.3f, 2, s.seed + 5u);
                  float depth = Clamp01((sy - FloorLine(sx, s)) / 30.0f);
                  Rgba sand = Mix(Hex(0x2D4F5E), Hex(0x0A1C2C), depth);
                  return Shade(sand, 0.85f + 0.3f * grain);
              });
}

void DrawRocks(Canvas& c, const SeaStyle& s, int ox, int oy)
{
    // Rocks, weeds and specks each seed their own generator, so changing the number of weeds or
    // specks does not move the rocks.
    Random rnd(s.seed * 31u + 5u);
    for (int i = 0; i < 5; i++) {
        float x = rnd.Uniform(0.0f, kScreenW), r = rnd.Uniform(8.0f, 20.0f);
        // The centre lies 0.35 r under the floor line and the ellipse is 0.75 r high above it, so
        // about 0.4 r shows: 4 pixels for r = 10.
        float y = FloorLine(x, s) + r * 0.35f;
        Vec centre{x - static_cast<float>(ox), y - static_cast<float>(oy)};
        FillShape(c, [&](Vec p) { return SdEllipse(p, centre, r * 1.3f, r * 0.75f); },
                  [&](Vec p, float) {
                      float lit = Clamp01(0.5f - (p.y - centre.y) / (r * 1.5f) - (p.x - centre.x) / (r * 4.0f));
                      return Mix(Hex(0x0A1A26), Hex(0x2E5566), lit * 0.8f);
                  });
    }
}

void DrawWeeds(Canvas& c, const SeaStyle& s, int ox, int oy)
{
    Random rnd(s.seed * 17u + 3u);
    for (int i = 0; i < s.weeds; i++) {
        // Heights come to 40 to 80 pixels. The order of the Uniform calls is part of the picture:
        // adding or swapping one changes all later weeds.
        float x = rnd.Uniform(4.0f, kScreenW - 4.0f), tall = rnd.Uniform(0.25f, 0.5f) * kScreenH * 0.5f;
        float sway = rnd.Uniform(3.0f, 8.0f), phase = rnd.Uniform(0.0f, 6.28f);
        Rgba colour = Mix(Hex(0x0B3B3A), Hex(0x1E6A55), rnd.Uniform(0.0f, 1.0f));
        // The root starts 4 pixels under the floor line, where the sand drawn afterwards hides its
        // end.
        Vec prev{x, FloorLine(x, s) + 4.0f};
        for (int k = 1; k <= 12; k++) {
            float f = static_cast<float>(k) / 12.0f;
            // Scaling the sway by f holds the root still and lets the tip move most. prev stays in
            // screen coordinates; only a and b are shifted to the canvas.
            Vec next{x + sway * std::sin(phase + f * 4.0f) * f, prev.y - tall / 12.0f};
            Vec a = prev - Vec{static_cast<float>(ox), static_cast<float>(oy)};
            Vec b = next - Vec{static_cast<float>(ox), static_cast<float>(oy)};
            float w = 2.2f * (1.0f - f) + 0.6f;
            FillShape(c, [&](Vec p) { return SdSegment(p, a, b, w); },
                      [&](Vec, float) { return Shade(colour, 0.7f + 0.5f * f); });
            prev = next;
        }
    }
}

void DrawSnow(Canvas& c, const SeaStyle& s, int ox, int oy)
{
    Random rnd(s.seed * 13u + 1u);
    for (int i = 0; i < s.snow; i++) {
        // Braces evaluate from left to right, so x is drawn before y with any compiler. Specks
        // outside a pane still use up their numbers, which keeps the rest in place.
        Vec p{rnd.Uniform(0.0f, kScreenW) - static_cast<float>(ox), rnd.Uniform(0.0f, kScreenH) - static_cast<float>(oy)};
        float r = rnd.Uniform(0.4f, 1.1f), a = rnd.Uniform(0.15f, 0.45f);
        FillShape(c, static_cast<int>(p.x) - 2, static_cast<int>(p.y) - 2, static_cast<int>(p.x) + 2,
                  static_cast<int>(p.y) + 2, [&](Vec q) { return SdCircle(q, p, r); },
                  [&](Vec, float) { return Hex(0xCDEFFF, a); });
    }
}

}  // namespace

Canvas SeaBackdrop(int w, int h, const SeaStyle& style, int ox, int oy)
{
    Canvas c(w, h);
    c.Fill([&](int x, int y) {
        return Water(static_cast<float>(x + ox) + 0.5f, static_cast<float>(y + oy) + 0.5f, style);
    });
    // The order hides what should be hidden: sand covers the specks and weed roots, and rocks go
    // over the sand. A floor of 0 leaves open water, without weeds too.
    DrawSnow(c, style, ox, oy);
    if (style.floor > 0.0f) {
        DrawWeeds(c, style, ox, oy);
        DrawFloor(c, style, ox, oy);
        DrawRocks(c, style, ox, oy);
    }
    return c;
}

Canvas DrawBubble(int diameter)
{
    Canvas c(diameter, diameter);
    float r = static_cast<float>(diameter) * 0.5f;
    Vec o{r, r};
    FillShape(c, [&](Vec p) { return SdCircle(p, o, r - 0.5f); },
              [&](Vec p, float d) {
                  float rim = SmoothStep(-2.5f, 0.0f, d);
                  Rgba body = Mix(Hex(0x2D86B8), Hex(0xCFF6FF), rim);
                  // The highlight sits up and to the left: a bubble 8 wide has its centre at (2.6,
                  // 2.4) with radius 1.12.
                  float hl = SdCircle(p, Vec{r * 0.65f, r * 0.6f}, r * 0.28f);
                  return Mix(body, Hex(0xFFFFFF), Coverage(hl * 2.0f));
              });
    return c;
}

Canvas DrawSparkle(int size, float phase)
{
    Canvas c(size, size);
    float h = static_cast<float>(size) * 0.5f;
    // Phase 0 reaches the full half-size and phase 1 only 55% of it: 6.5 down to about 3.6 pixels
    // for size 13.
    float arm = h * (1.0f - 0.45f * phase);
    std::vector<Vec> star = StarPolygon(Vec{h, h}, arm, arm * 0.22f, 4, 0.4f * phase);
    FillShape(c, [&](Vec p) { return SdPolygon(p, star); },
              [&](Vec p, float) {
                  float k = Clamp01(Length(p - Vec{h, h}) / arm);
                  return Mix(Hex(0xFFFFFF), Hex(0xFFE9A0), k);
              });
    return c;
}

Canvas DrawLightShaft(int w, int h)
{
    // A keyed picture has no soft edges, so the shaft's soft falloff is stippled: the layer's low
    // opacity then blurs the stipple into a smooth glow.
    Canvas c(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    std::vector<Vec> wedge{{fw * 0.4f, 0.0f}, {fw * 0.6f, 0.0f}, {fw * 0.85f, fh}, {fw * 0.15f, fh}};
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            Vec p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The edges are given in reverse so the result falls as the distance grows: 1 well
            // inside the wedge, 0.5 on its border, 0 outside.
            float inside = SmoothStep(fw * 0.12f, -fw * 0.12f, SdPolygon(p, wedge));
            float soft = inside * SmoothStep(fh, fh * 0.55f, p.y);
            // Each pixel is either set or left clear, so the share of set pixels in an area
            // follows soft.
            if (soft > OrderedThreshold(x, y)) {
                c.Set(x, y, Mix(Hex(0xE8FBFF), Hex(0x8FD8F0), p.y / fh));
            }
        }
    }
    return c;
}

}  // namespace makedata
