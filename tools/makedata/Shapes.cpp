// Shapes.cpp: signed distance functions in pixel units.
#include "makedata/Shapes.h"

#include <algorithm>
#include <cmath>

namespace makedata {

// Measures how far a point lies from the outline of a circle, ellipse, box, polygon or thick line,
// and builds corner lists for the polygon distance. Results are negative inside, so subtracting a
// number from a distance grows the shape, as the round box and the segment do. Both corner
// builders run clockwise on screen, since y points down, and start straight up at turn 0.
float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float SdCircle(Vec p, Vec centre, float radius) { return Length(p - centre) - radius; }

float SdEllipse(Vec p, Vec centre, float rx, float ry)
{
    // Scaled circle distance corrected by the local stretch: exact on the axes, close elsewhere.
    Vec q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
    float k = Length(q);
    if (k == 0.0f) {
        // At the exact centre the gradient is zero as well, so the division below would be 0 / 0.
        return -std::min(rx, ry);
    }
    Vec grad{q.x / rx, q.y / ry};
    return (k - 1.0f) * k / Length(grad);
}

float SdRoundBox(Vec p, Vec centre, Vec half, float corner)
{
    Vec d{std::fabs(p.x - centre.x) - half.x + corner, std::fabs(p.y - centre.y) - half.y + corner};
    Vec outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    // With half 10 x 10 and corner 3, the centre has d = (-7, -7) and gets 0 - 7 - 3 = -10.
    return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - corner;
}

float SdPolygon(Vec p, const std::vector<Vec>& v)
{
    // Distance to the nearest edge, signed by the crossing count (even-odd rule).
    float best = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec e = v[j] - v[i];
        Vec w = p - v[i];
        float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        best = std::min(best, Length(w - e * t));
        // An edge counts only if its ends lie on different sides of the row through p; pairing <=
        // with > keeps a corner on that row from counting twice.
        bool up = v[i].y <= p.y, down = v[j].y > p.y;
        if (up == down) {
            float cross = e.x * w.y - e.y * w.x;
            // Only crossings to the right of p flip the state.
            if ((cross > 0.0f) == up) {
                inside = !inside;
            }
        }
    }
    return inside ? -best : best;
}

float SdSegment(Vec p, Vec a, Vec b, float halfWidth)
{
    Vec e = b - a;
    Vec w = p - a;
    float len2 = e.x * e.x + e.y * e.y;
    // A segment of zero length becomes a dot around a.
    float t = len2 > 0.0f ? std::clamp((w.x * e.x + w.y * e.y) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(w - e * t) - halfWidth;
}

std::vector<Vec> RegularPolygon(Vec centre, float radius, int sides, float turn)
{
    std::vector<Vec> out;
    for (int i = 0; i < sides; i++) {
        float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        out.push_back(Vec{centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)});
    }
    return out;
}

std::vector<Vec> StarPolygon(Vec centre, float outer, float inner, int points, float turn)
{
    std::vector<Vec> out;
    for (int i = 0; i < 2 * points; i++) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = turn + 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        out.push_back(Vec{centre.x + r * std::sin(a), centre.y - r * std::cos(a)});
    }
    return out;
}

}  // namespace makedata
