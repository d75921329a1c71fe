// StoneArt.cpp: faceted gems shaded per facet from a top-left light, and a pearl shaded as a sphere.
#include "makedata/StoneArt.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "makedata/Shapes.h"

namespace makedata {

namespace {

// StoneColour reads this by stone number, so the order must match the shapes in Outline: entry 2
// is the yellow that goes with the star.
const uint32_t kColours[kStoneColours] = {0xD33D2A, 0x8DD8FF, 0xFFF890, 0x41C8A3, 0xC474A1, 0xFAFAFC};

// Rows grow downwards on the canvas, so the negative x and y put the light at the upper left;
// positive z points out of the picture at the viewer.
struct Light {
    float x = -0.45f, y = -0.7f, z = 0.85f;  // towards the light, normalised on use
};

float Dot3(float ax, float ay, float az, float bx, float by, float bz) { return ax * bx + ay * by + az * bz; }

// Corners of a gem's outline for a unit size, centred on the origin.
std::vector<Vec> Outline(int colour)
{
    Vec o{0.0f, 0.0f};
    // Corners must run clockwise on the screen: FacetOf tests the sign of cross products, and the
    // facet normals point outwards only in that order. DrawFacetedGem repeats the offsets 0.13 and
    // 0.04 in its own centre, so they have to change together.
    switch (colour) {
    case 0: {
        std::vector<Vec> t = RegularPolygon(Vec{0.0f, 0.13f}, 0.62f, 3, 0.0f);
        return t;
    }
    case 1:
        return RegularPolygon(o, 0.53f, 4, 0.0f);
    case 2:
        return StarPolygon(Vec{0.0f, 0.04f}, 0.56f, 0.27f, 5, 0.0f);
    // A square with cut corners has eight edges and so eight facets, the four short ones on the
    // diagonals.
    case 3:
        return {{-0.44f, -0.30f}, {-0.30f, -0.44f}, {0.30f, -0.44f}, {0.44f, -0.30f},
                {0.44f, 0.30f},   {0.30f, 0.44f},   {-0.30f, 0.44f}, {-0.44f, 0.30f}};
    default:
        return RegularPolygon(o, 0.52f, 6, 0.0f);
    }
}

// Scaling is about (cx, cy), not the shape's own middle, so an outline's offset shrinks too: at
// size 22 the triangle's 0.13 is 2.86 pixels, but 1.43 at scale 0.5.
std::vector<Vec> Placed(const std::vector<Vec>& unit, float cx, float cy, float size, float scale)
{
    std::vector<Vec> out;
    for (Vec v : unit) {
        out.push_back(Vec{cx + v.x * size * scale, cy + v.y * size * scale});
    }
    return out;
}

// The facet a point lies on: the sector between two corners, seen from the gem's centre.
size_t FacetOf(const std::vector<Vec>& corners, Vec centre, Vec p)
{
    Vec d = p - centre;
    for (size_t i = 0; i < corners.size(); i++) {
        Vec a = corners[i] - centre, b = corners[(i + 1) % corners.size()] - centre;
        // The point must lie clockwise from corner a and before corner b. Only the first test
        // accepts zero, so a point on the ray through a corner belongs to just one facet, the one
        // starting there.
        if (a.x * d.y - a.y * d.x >= 0.0f && d.x * b.y - d.y * b.x > 0.0f) {
            return i;
        }
    }
    // The exact centre fails the strict test for every sector and ends up here.
    return 0;
}

float Glint(Vec p, float cx, float cy, float size, float glint)
{
    if (glint < 0.0f) {
        return 0.0f;
    }
    float along = ((p.x - cx) + (p.y - cy)) / (size * 1.41f) + 0.5f;  // 0 top-left .. 1 bottom-right
    // The band is a bell curve across the diagonal: 0.75 at its middle and about 0.28 once `along`
    // is 1/6 away, which is some 3.7 pixels on a stone of size 22.
    float k = (along - glint) * 6.0f;
    return 0.75f * std::exp(-k * k);
}

// The normal may have any length except zero, since it is divided out here. A flat table (0, 0, 1)
// gets a diffuse of 0.71, so its colour is scaled by about 0.92 and then mixed with about 11%
// white.
Rgba LitFacet(const Rgba& base, float nx, float ny, float nz)
{
    Light l;
    float ln = std::sqrt(Dot3(l.x, l.y, l.z, l.x, l.y, l.z));
    float nn = std::sqrt(nx * nx + ny * ny + nz * nz);
    float diffuse = std::fmax(0.0f, Dot3(nx, ny, nz, l.x, l.y, l.z) / (ln * nn));
    // Half vector towards a viewer straight above: facets facing the light catch a white shine.
    float hx = l.x / ln, hy = l.y / ln, hz = l.z / ln + 1.0f;
    float hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    // The high power keeps the shine to normals close to the half vector; the clamp at zero stops
    // facets turned away from shining, as an even power would make them positive.
    float look = std::pow(std::fmax(0.0f, Dot3(nx, ny, nz, hx, hy, hz) / (hn * nn)), 24.0f);
    Rgba c = Shade(base, 0.35f + 0.8f * diffuse);
    return Mix(c, Hex(0xFFFFFF), 0.7f * look);
}

void DrawFacetedGem(Canvas& canvas, int colour, float cx, float cy, float size, float glint)
{
    std::vector<Vec> unit = Outline(colour);
    std::vector<Vec> outer = Placed(unit, cx, cy, size, 1.0f);
    // The polygon is shrunk first and then grown by `round` through the distance, which rounds its
    // corners without making the gem bigger: an edge half a size from the centre goes to 0.44 and
    // back to 0.5.
    float round = size * 0.06f;
    std::vector<Vec> body = Placed(unit, cx, cy, size, 1.0f - round / (size * 0.5f));
    std::vector<Vec> table = Placed(unit, cx, cy, size, 0.5f);
    Vec centre{cx, cy + (colour == 0 ? size * 0.13f : (colour == 2 ? size * 0.04f : 0.0f))};
    Rgba base = StoneColour(colour);
    // The box is generous, as no outline reaches a full size from the centre; pixels without
    // coverage are skipped.
    int x0 = static_cast<int>(cx - size), x1 = static_cast<int>(cx + size);
    int y0 = static_cast<int>(cy - size), y1 = static_cast<int>(cy + size);
    FillShape(canvas, x0, y0, x1, y1, [&](Vec p) { return SdPolygon(p, body) - round; },
              [&](Vec p, float d) {
                  Rgba c;
                  if (SdPolygon(p, table) < 0.0f) {
                      c = LitFacet(base, 0.0f, 0.0f, 1.0f);
                  } else {
                      size_t i = FacetOf(outer, centre, p);
                      Vec a = outer[i], b = outer[(i + 1) % outer.size()];
                      Vec e = b - a;
                      float len = Length(e);
                      // Turning the clockwise edge by a quarter gives its outward direction, and
                      // 0.9 against 1 tilts the facet about 42 degrees. The square's top edge
                      // yields (0, -0.9, 1) and a brightness of 1.09, its bottom edge (0, 0.9, 1)
                      // and only 0.46.
                      c = LitFacet(base, e.y / len * 0.9f, -e.x / len * 0.9f, 1.0f);
                  }
                  c = Mix(c, Hex(0xFFFFFF), Glint(p, cx, cy, size, glint));
                  // A dark rim keeps neighbouring stones of one colour apart.
                  return Mix(c, Shade(base, 0.25f), SmoothStep(-1.6f, 0.2f, d));
              });
}

void DrawPearl(Canvas& canvas, float cx, float cy, float size, float glint)
{
    float r = size * 0.46f;
    Rgba base = StoneColour(5);
    int x0 = static_cast<int>(cx - size), x1 = static_cast<int>(cx + size);
    int y0 = static_cast<int>(cy - size), y1 = static_cast<int>(cy + size);
    FillShape(canvas, x0, y0, x1, y1, [&](Vec p) { return SdCircle(p, Vec{cx, cy}, r); },
              [&](Vec p, float d) {
                  float nx = (p.x - cx) / r, ny = (p.y - cy) / r;
                  // Edge pixels can have centres just outside the circle, where the root's
                  // argument turns negative; the clamp avoids a NaN there.
                  float nz = std::sqrt(std::fmax(0.0f, 1.0f - nx * nx - ny * ny));
                  // Lustre: the tint drifts from rose to ice blue across the sphere.
                  Rgba tint = Mix(Hex(0xF6DCE6), Hex(0xD8E8FA), Clamp01(0.5f + 0.6f * (nx - ny)));
                  // The added 0.15 leans every normal a little towards the viewer, which softens
                  // the shading near the edge.
                  Rgba c = LitFacet(Mix(base, tint, 0.5f), nx, ny, nz + 0.15f);
                  c = Mix(c, Hex(0xFFFFFF), Glint(p, cx, cy, size, glint));
                  return Mix(c, Hex(0x8A95B0), SmoothStep(-1.6f, 0.2f, d));
              });
}

// A soft white gloss near the top-left, shared by every stone.
void DrawGloss(Canvas& canvas, int colour, float cx, float cy, float size)
{
    // These fractions of the size are repeated in StoneSvg's ellipse; change both or the icon's
    // gloss moves away from the drawn one.
    float gx = cx - size * 0.14f, gy = cy - size * (colour == 0 ? 0.02f : 0.17f);
    float rx = size * 0.11f, ry = size * 0.07f;
    FillShape(canvas, static_cast<int>(gx - rx - 2), static_cast<int>(gy - ry - 2), static_cast<int>(gx + rx + 2),
              static_cast<int>(gy + ry + 2), [&](Vec p) { return SdEllipse(p, Vec{gx, gy}, rx, ry); },
              [&](Vec, float d) { return Hex(0xFFFFFF, 0.45f + 0.4f * SmoothStep(0.0f, -1.5f, d)); });
}

std::string SvgColour(const Rgba& c)
{
    // Exactly "#rrggbb" and the terminator. The clamp keeps each channel at two digits, so
    // brightened facets cannot overflow into a third.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(std::lround(Clamp01(c.r) * 255.0f)),
                  static_cast<unsigned>(std::lround(Clamp01(c.g) * 255.0f)),
                  static_cast<unsigned>(std::lround(Clamp01(c.b) * 255.0f)));
    return text;
}

std::string SvgPolygon(const std::vector<Vec>& corners, const std::string& attributes)
{
    std::string out = "<polygon points=\"";
    char number[40];
    for (Vec v : corners) {
        // Only the first point directly follows the opening quote, so only later ones get a
        // separating space: "1.00,2.00 3.00,4.00".
        std::snprintf(number, sizeof number, "%s%.2f,%.2f", out.back() == '"' ? "" : " ", v.x, v.y);
        out += number;
    }
    return out + "\" " + attributes + "/>\n";
}

}  // namespace

std::string StoneSvg(int colour, float cx, float cy, float size)
{
    std::vector<Vec> unit = Outline(colour);
    std::vector<Vec> outer = Placed(unit, cx, cy, size, 1.0f);
    std::vector<Vec> table = Placed(unit, cx, cy, size, 0.5f);
    Rgba base = StoneColour(colour);
    std::string out;
    // Each facet is a quad between an outer edge and the matching table edge. Later SVG elements
    // paint over earlier ones, so the rim and the gloss must follow the facets and the table.
    for (size_t i = 0; i < outer.size(); i++) {
        size_t j = (i + 1) % outer.size();
        Vec e = outer[j] - outer[i];
        float len = Length(e);
        Rgba c = LitFacet(base, e.y / len * 0.9f, -e.x / len * 0.9f, 1.0f);
        out += SvgPolygon({outer[i], outer[j], table[j], table[i]}, "fill=\"" + SvgColour(c) + "\"");
    }
    out += SvgPolygon(table, "fill=\"" + SvgColour(LitFacet(base, 0.0f, 0.0f, 1.0f)) + "\"");
    char rim[120];
    // The stroke is centred on the outline, so half of it lies outside: at size 32 it is 1.6 wide
    // and adds 0.8 on each side.
    std::snprintf(rim, sizeof rim, "fill=\"none\" stroke=\"%s\" stroke-width=\"%.2f\" stroke-linejoin=\"round\"",
                  SvgColour(Shade(base, 0.25f)).c_str(), size * 0.05f);
    out += SvgPolygon(outer, rim);
    char gloss[160];
    std::snprintf(gloss, sizeof gloss, "<ellipse cx=\"%.2f\" cy=\"%.2f\" rx=\"%.2f\" ry=\"%.2f\" fill=\"#ffffff\" "
                  "fill-opacity=\"0.7\"/>\n", cx - size * 0.14f, cy - size * (colour == 0 ? 0.02f : 0.17f),
                  size * 0.11f, size * 0.07f);
    return out + gloss;
}

// Numbers past the last colour wrap round, 6 giving colour 0; a negative one would index before
// the table.
Rgba StoneColour(int colour) { return Hex(kColours[colour % kStoneColours]); }

void DrawStone(Canvas& canvas, int colour, float cx, float cy, float size, float glint)
{
    if (colour == 5) {
        DrawPearl(canvas, cx, cy, size, glint);
    } else {
        DrawFacetedGem(canvas, colour, cx, cy, size, glint);
    }
    // Drawn last, so the gloss lies over the facets, the glint and the dark rim.
    DrawGloss(canvas, colour, cx, cy, size);
}

// The three stages overlap, so one fades into the next: at phase 0.45 the star, the ring and the
// sparks are all drawn, while phase 0 has only the flash and phase 1 only the sparks.
Canvas DrawBurst(float phase)
{
    Canvas c(kBurstSize, kBurstSize);
    Vec o{kBurstSize * 0.5f, kBurstSize * 0.5f};
    if (phase < 0.5f) {  // the flash: a white star that swells, turns and gives way to the ring
        float k = phase * 2.0f;
        std::vector<Vec> star = StarPolygon(o, 11.0f + 5.0f * k, 5.5f - 2.0f * k, 8, 0.35f * k);
        FillShape(c, [&](Vec p) { return SdPolygon(p, star); },
                  [&](Vec p, float) { return Mix(Hex(0xFFFFFF), Hex(0xFFF0B8), Length(p - o) / 15.0f); });
        FillShape(c, [&](Vec p) { return SdCircle(p, o, 7.0f - 6.0f * k); }, [&](Vec, float) { return Hex(0xFFFFFF); });
    }
    if (phase > 0.2f && phase < 0.95f) {
        // The absolute distance to the circle, less half the width, turns the disc into a band. It
        // thins as it grows, and stops at 0.95 with a radius near 15.6, just as it reaches the
        // edge of the canvas.
        float ringR = 8.0f + 8.0f * phase, ringW = 3.4f - 2.6f * phase;
        FillShape(c, [&](Vec p) { return std::fabs(SdCircle(p, o, ringR)) - ringW * 0.5f; },
                  [&](Vec, float) { return Mix(Hex(0xDFFBFF), Hex(0x6FE3FF), phase); });
    }
    if (phase > 0.4f) {  // sparks thrown out along the diagonals
        for (int i = 0; i < 4; i++) {
            float a = 0.785398f + 1.570796f * static_cast<float>(i);
            // At phase 1 a spark sits 15 pixels out with arms of 3. On a diagonal that is about
            // 10.6 pixels each way from the centre at 16, so it still fits the 32-pixel canvas.
            float r = 6.0f + 9.0f * phase, arm = 5.5f - 2.5f * phase;
            Vec at{o.x + r * std::cos(a), o.y + r * std::sin(a)};
            std::vector<Vec> spark = StarPolygon(at, arm, arm * 0.3f, 4, 0.0f);
            FillShape(c, [&](Vec p) { return SdPolygon(p, spark); }, [&](Vec, float) { return Hex(0xFFE27A); });
        }
    }
    return c;
}

}  // namespace makedata
