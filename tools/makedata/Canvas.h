// Canvas.h: a 24-bit picture with coverage, drawn in floats before it is dithered to 5-6-5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace makedata {

// Straight (not premultiplied) colour, every channel 0..1; a is the coverage.
struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

Rgba Hex(uint32_t rgb, float a = 1.0f);           // 0xRRGGBB with the given coverage
Rgba Mix(const Rgba& x, const Rgba& y, float t);  // every channel from x (t = 0) to y (t = 1)
Rgba Shade(const Rgba& c, float k);               // rgb times k, clamped; k > 1 brightens
float Clamp01(float v);
float SmoothStep(float e0, float e1, float v);    // 0 below e0, 1 above e1, smooth between

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Rgba fill = Rgba());

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    const Rgba& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void Set(int x, int y, const Rgba& c);                    // ignores pixels outside
    void Blend(int x, int y, const Rgba& c, float coverage);  // source-over, c.a times coverage
    void Draw(const Canvas& src, int x, int y, float opacity = 1.0f);  // src over this at (x, y)

    // Sets every pixel to paint(x, y); used for backgrounds drawn as a function of position.
    template <class Paint>
    void Fill(Paint paint)
    {
        for (int y = 0; y < height_; y++) {
            for (int x = 0; x < width_; x++) {
                pixels_[static_cast<size_t>(y) * width_ + x] = paint(x, y);
            }
        }
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

}  // namespace makedata
