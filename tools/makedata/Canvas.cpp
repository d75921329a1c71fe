// Canvas.cpp: float pixels with straight colour and source-over compositing.
#include "makedata/Canvas.h"

namespace makedata {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// e0 and e1 must differ, since their difference is the divisor. Pill's rim, from -2.8 to -1.4,
// gives 0.5 at -2.1.
float SmoothStep(float e0, float e1, float v)
{
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

Rgba Hex(uint32_t rgb, float a)
{
    return Rgba{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// t is not clamped, so values outside 0..1 extrapolate past x or y; coverage is mixed along with
// the colour.
Rgba Mix(const Rgba& x, const Rgba& y, float t)
{
    return Rgba{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Shade(const Rgba& c, float k) { return Rgba{Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill)
{
}

void Canvas::Set(int x, int y, const Rgba& c)
{
    if (Inside(x, y)) {
        pixels_[static_cast<size_t>(y) * width_ + x] = c;
    }
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage)
{
    float sa = Clamp01(c.a * coverage);
    // Leaving at zero coverage also keeps oa above zero for the divisions below. On an empty pixel
    // da is 0 and the colour becomes c itself; half-covered white over opaque black gives 0.5 grey
    // with coverage 1.
    if (!Inside(x, y) || sa <= 0.0f) {
        return;
    }
    Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
    float da = d.a * (1.0f - sa);
    float oa = sa + da;
    // Straight colour: weigh each side by its share of the resulting coverage.
    d.r = (c.r * sa + d.r * da) / oa;
    d.g = (c.g * sa + d.g * da) / oa;
    d.b = (c.b * sa + d.b * da) / oa;
    d.a = oa;
}

// x and y may be negative or run past the edge, because Blend drops the pixels outside.
void Canvas::Draw(const Canvas& src, int x, int y, float opacity)
{
    for (int sy = 0; sy < src.height_; sy++) {
        for (int sx = 0; sx < src.width_; sx++) {
            Blend(x + sx, y + sy, src.At(sx, sy), opacity);
        }
    }
}

}  // namespace makedata
