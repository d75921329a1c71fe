// PanelArt.cpp: rims and panels from rounded-box distances.
#include "makedata/PanelArt.h"

#include "makedata/Shapes.h"

namespace makedata {

namespace {

// Paints frames, panels, veils and holes onto a canvas from inclusive pixel boxes. Centre and Half
// turn a box into the middle and half-size that the rounded-box distance needs, and DrawRim and
// DrawPanel colour each point by that distance, negative inside the shape. CutWindow and Veil work
// on plain pixels instead and go through the box one by one.
Vec Centre(const Box& b)
{
    return Vec{(static_cast<float>(b.left + b.right) + 1.0f) * 0.5f, (static_cast<float>(b.top + b.bottom) + 1.0f) * 0.5f};
}

// Both edges are inclusive, hence the + 1: a box from 0 to 9 is 10 pixels wide with half-size 5,
// or 8 when grown by 3.
Vec Half(const Box& b, float grow)
{
    return Vec{static_cast<float>(b.right - b.left + 1) * 0.5f + grow, static_cast<float>(b.bottom - b.top + 1) * 0.5f + grow};
}

}  // namespace

void DrawRim(Canvas& canvas, const Box& box, float width, float corner)
{
    Vec c = Centre(box), half = Half(box, width);
    // One pixel more than the rim leaves room for its soft outer edge: a width of 3 searches 4
    // pixels beyond the box.
    int w = static_cast<int>(width) + 1;
    FillShape(canvas, box.left - w, box.top - w, box.right + w, box.bottom + w,
              [&](Vec p) { return SdRoundBox(p, c, half, corner); },
              [&](Vec p, float d) {
                  // Light falls on the rim's outer bevel from the top-left and on its inner bevel
                  // from the bottom-right, which reads as a groove around the window.
                  float side = ((p.x - c.x) / half.x + (p.y - c.y) / half.y) * 0.5f;
                  float outer = SmoothStep(-width, 0.0f, d);
                  // The sign flips halfway across the rim. At the top-left corner side is near -1,
                  // so the outer half clamps to fully lit and the inner half to fully dark.
                  float lit = Clamp01(0.5f - side * (outer > 0.5f ? 1.0f : -1.0f) * 0.9f);
                  Rgba rim = Mix(Hex(0x0B2A40), Hex(0x8FDFF5), lit);
                  return Mix(rim, Hex(0x020C16), SmoothStep(-1.2f, 0.3f, d));
              });
}

void CutWindow(Canvas& canvas, const Box& box)
{
    for (int y = box.top; y <= box.bottom; y++) {
        for (int x = box.left; x <= box.right; x++) {
            // Set replaces the pixel, alpha included. The page screens cut last, after the rim, so
            // that nothing is painted over the hole.
            canvas.Set(x, y, Rgba());
        }
    }
}

void DrawPanel(Canvas& canvas, const Box& box, float corner, const Rgba& body, const Rgba& rim)
{
    Vec c = Centre(box), half = Half(box, 0.0f);
    float top = static_cast<float>(box.top), height = static_cast<float>(box.bottom - box.top + 1);
    FillShape(canvas, box.left, box.top, box.right, box.bottom, [&](Vec p) { return SdRoundBox(p, c, half, corner); },
              [&](Vec p, float d) {
                  float t = (p.y - top) / height;
                  Rgba fill = Mix(Shade(body, 1.35f), Shade(body, 0.8f), t);
                  if (t < 0.45f) {
                      // The gloss is 10% white at the top edge and fades to nothing at 45% of the
                      // height, so it ends without a visible step.
                      fill = Mix(fill, Hex(0xFFFFFF), 0.10f * (1.0f - t / 0.45f));
                  }
                  Rgba edge = Mix(rim, Shade(rim, 0.55f), t);
                  // Rim and dark outline are mixed in after the gloss, so they cover it near the
                  // edge.
                  fill = Mix(fill, edge, SmoothStep(-2.6f, -1.2f, d));
                  return Mix(fill, Hex(0x020A12), SmoothStep(-1.0f, 0.2f, d));
              });
}

void Veil(Canvas& canvas, const Box& box, const Rgba& colour)
{
    for (int y = box.top; y <= box.bottom; y++) {
        for (int x = box.left; x <= box.right; x++) {
            canvas.Blend(x, y, colour, 1.0f);
        }
    }
}

}  // namespace makedata
