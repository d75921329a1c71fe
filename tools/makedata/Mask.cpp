// Mask.cpp: coverage grids; growing is a maximum over a disc.
#include "makedata/Mask.h"

#include <algorithm>
#include <cmath>

namespace makedata {

// Coverage starts at 0 everywhere, so a pixel that is never set paints nothing.
Mask::Mask(int width, int height) : width_(width), height_(height), values_(static_cast<size_t>(width) * height, 0.0f)
{
}

float Mask::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0.0f;
    }
    return values_[static_cast<size_t>(y) * width_ + x];
}

void Mask::Set(int x, int y, float v)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        values_[static_cast<size_t>(y) * width_ + x] = v;
    }
}

void Mask::Max(int x, int y, float v)
{
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        float& d = values_[static_cast<size_t>(y) * width_ + x];
        d = std::max(d, v);
    }
}

// Each output pixel takes the strongest coverage found within the disc around it. The result keeps
// this mask's size, so an outline that would run past the edge is cut off unless Padded made room
// for it first.
Mask Mask::Grown(float radius) const
{
    Mask out(width_, height_);
    // No offset beyond r can count: reach is 0 from radius + 0.5 on, and r + 1 is always farther.
    // With radius 2.2, r is 3 and a neighbour 2 pixels away counts 0.7.
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < height_; y++) {
        for (int x = 0; x < width_; x++) {
            float best = 0.0f;
            for (int dy = -r; dy <= r; dy++) {
                for (int dx = -r; dx <= r; dx++) {
                    // Neighbours at the rim count partly, so the grown edge stays smooth.
                    float reach = Clamp01(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
                    // At returns 0 outside the grid, so the disc may hang over the edge.
                    best = std::max(best, At(x + dx, y + dy) * reach);
                }
            }
            out.values_[static_cast<size_t>(y) * width_ + x] = best;
        }
    }
    return out;
}

Mask Mask::Padded(int border) const
{
    Mask out(width_ + 2 * border, height_ + 2 * border);
    for (int y = 0; y < height_; y++) {
        for (int x = 0; x < width_; x++) {
            out.Set(x + border, y + border, At(x, y));
        }
    }
    return out;
}

void Mask::PaintOnto(Canvas& canvas, int x0, int y0, const Rgba& colour, float opacity) const
{
    PaintOnto(canvas, x0, y0, opacity, [&](int, int) { return colour; });
}

}  // namespace makedata
