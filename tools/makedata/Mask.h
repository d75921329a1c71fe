// Mask.h: a coverage grid (0..1 per pixel) for text: grown into outlines, then painted.
#pragma once

#include <cstddef>
#include <vector>

#include "makedata/Canvas.h"

namespace makedata {

class Mask {
public:
    Mask() = default;
    Mask(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float At(int x, int y) const;                  // 0 outside the grid
    void Set(int x, int y, float v);                // ignores pixels outside
    void Max(int x, int y, float v);                // keeps the larger coverage
    Mask Grown(float radius) const;                 // coverage spread over a disc: outlines
    Mask Padded(int border) const;                  // the same coverage with empty room around it

    // Blends paint(x, y) over the canvas with this mask's coverage times opacity; the mask's (0, 0)
    // lands on the canvas at (x0, y0).
    template <class Paint>
    void PaintOnto(Canvas& canvas, int x0, int y0, float opacity, Paint paint) const
    {
        for (int y = 0; y < height_; y++) {
            for (int x = 0; x < width_; x++) {
                float v = values_[static_cast<size_t>(y) * width_ + x] * opacity;
                if (v > 0.0f) {
                    canvas.Blend(x0 + x, y0 + y, paint(x, y), v);
                }
            }
        }
    }
    void PaintOnto(Canvas& canvas, int x0, int y0, const Rgba& colour, float opacity = 1.0f) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};

}  // namespace makedata
