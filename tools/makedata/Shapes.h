// Shapes.h: signed distances of the shapes the art is built from, and filling them anti-aliased.
//
// A distance is in pixels, negative inside. Coverage falls off over one pixel at the edge, which
// is all the anti-aliasing a 240 x 320 picture needs.
#pragma once

#include <vector>

#include "makedata/Canvas.h"

namespace makedata {

struct Vec {
    float x = 0.0f, y = 0.0f;
};

inline Vec operator+(Vec a, Vec b) { return Vec{a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float k) { return Vec{a.x * k, a.y * k}; }
float Length(Vec v);

float SdCircle(Vec p, Vec centre, float radius);
float SdEllipse(Vec p, Vec centre, float rx, float ry);                 // close to true distance
float SdRoundBox(Vec p, Vec centre, Vec half, float corner);           // rectangle, rounded corners
float SdPolygon(Vec p, const std::vector<Vec>& corners);               // any simple polygon
float SdSegment(Vec p, Vec a, Vec b, float halfWidth);                 // a thick line with round ends

std::vector<Vec> RegularPolygon(Vec centre, float radius, int sides, float turn);  // turn in radians
std::vector<Vec> StarPolygon(Vec centre, float outer, float inner, int points, float turn);

// Coverage of a pixel whose centre lies at distance d from an edge.
inline float Coverage(float d) { return Clamp01(0.5f - d); }

// Blends paint(p, d) over every pixel of the box whose centre p has sdf(p) = d < 0.5.
template <class Sdf, class Paint>
void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1, Sdf sdf, Paint paint)
{
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            Vec p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float d = sdf(p);
            float cover = Coverage(d);
            if (cover > 0.0f) {
                canvas.Blend(x, y, paint(p, d), cover);
            }
        }
    }
}

// The same over the whole canvas.
template <class Sdf, class Paint>
void FillShape(Canvas& canvas, Sdf sdf, Paint paint)
{
    FillShape(canvas, 0, 0, canvas.Width() - 1, canvas.Height() - 1, sdf, paint);
}

}  // namespace makedata
