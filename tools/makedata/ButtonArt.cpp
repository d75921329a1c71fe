// ButtonArt.cpp: pill buttons from a rounded box, icons from simple shapes and two letters of the font.
#include "makedata/ButtonArt.h"

#include <cmath>
#include <vector>

#include "makedata/Shapes.h"
#include "makedata/StoneArt.h"
#include "makedata/TextArt.h"

namespace makedata {

namespace {

// FillShape takes two callbacks: a signed distance to the outline, negative inside, and a paint
// function given the point and that distance. Flat icons ignore both paint arguments, so a single
// colour covers the whole polygon.
void FillPolygon(Canvas& c, const std::vector<Vec>& pts, const Rgba& colour)
{
    FillShape(c, [&](Vec p) { return SdPolygon(p, pts); }, [&](Vec, float) { return colour; });
}

// Taking the absolute distance to the circle and subtracting w leaves a band reaching w to each
// side of radius r, so the line is 2 * w thick. With r = 7 and w = 1 it covers radii 6 to 8.
void FillRing(Canvas& c, Vec o, float r, float w, const Rgba& colour)
{
    FillShape(c, [&](Vec p) { return std::fabs(SdCircle(p, o, r)) - w; }, [&](Vec, float) { return colour; });
}

// The cast drops the fraction of the size, so 11.6 sets an 11 pixel letter. The y handed to
// DrawText lies 0.36 of the size below cy, which places the letter around cy rather than on top of
// it.
void Letter(Canvas& c, const FontFace& face, const char* text, float cx, float cy, float size, const Rgba& colour)
{
    TextStyle style;
    style.pixels = static_cast<int>(size);
    style.top = style.bottom = colour;
    DrawText(c, face, text, cx, static_cast<int>(cy + size * 0.36f), Align::Centre, style);
}

// Six corners in fractions of s around o, with y growing downwards: a small box on the left that
// flares into a cone up to 0.05 s right of o. SoundWaves and the strokes of SoundOff are placed to
// clear that right edge.
void Speaker(Canvas& c, Vec o, float s, const Rgba& colour)
{
    FillPolygon(c, {{o.x - 0.45f * s, o.y - 0.16f * s}, {o.x - 0.2f * s, o.y - 0.16f * s}, {o.x + 0.05f * s, o.y - 0.42f * s},
                    {o.x + 0.05f * s, o.y + 0.42f * s}, {o.x - 0.2f * s, o.y + 0.16f * s}, {o.x - 0.45f * s, o.y + 0.16f * s}},
                colour);
}

void SoundWaves(Canvas& c, Vec o, float s, const Rgba& colour)
{
    // Each wave is a ring intersected with a half plane: fmax of two signed distances is negative
    // just where both are. The cut lies 0.1 s right of the rings' centre, so the arcs end a little
    // short of a half circle.
    for (float r : {0.28f, 0.46f}) {
        FillShape(c, [&](Vec p) {
            float ring = std::fabs(SdCircle(p, Vec{o.x + 0.02f * s, o.y}, r * s)) - 0.05f * s;
            return std::fmax(ring, (o.x + 0.12f * s) - p.x);  // only the half facing right
        }, [&](Vec, float) { return colour; });
    }
}

void Cross(Canvas& c, Vec o, float s, const Rgba& colour)
{
    // k mirrors the stroke vertically: -1 runs from bottom left to top right, 1 from top left to
    // bottom right.
    for (float k : {-1.0f, 1.0f}) {
        Vec a{o.x - 0.34f * s, o.y - 0.34f * s * k}, b{o.x + 0.34f * s, o.y + 0.34f * s * k};
        FillShape(c, [&](Vec p) { return SdSegment(p, a, b, 0.09f * s); }, [&](Vec, float) { return colour; });
    }
}

void Resume(Canvas& c, Vec o, float s, const Rgba& colour)
{
    // The ring is cut along a diagonal through o, keeping the side up and to the right. The factor
    // 0.7 is close to 1 / sqrt(2), which turns the sum of the two offsets into a true distance, so
    // the cut edge has the same softness as the ring's own edge.
    FillShape(c, [&](Vec p) {
        float ring = std::fabs(SdCircle(p, o, 0.34f * s)) - 0.07f * s;
        return std::fmax(ring, -((p.x - o.x) + (o.y - p.y)) * 0.7f - 0.02f * s);  // a three-quarter turn
    }, [&](Vec, float) { return colour; });
    // The arrowhead points right and is centred 0.32 s above o, near the top of the ring, whose
    // middle line is at 0.34 s.
    FillPolygon(c, {{o.x + 0.1f * s, o.y - 0.52f * s}, {o.x + 0.42f * s, o.y - 0.32f * s}, {o.x + 0.08f * s, o.y - 0.12f * s}},
                colour);
}

// A negative glow selects the unselected colours and is not used as a blend factor; from 0 up it
// drives both the rim colour and the strength of the gloss.
Canvas Pill(const ButtonLook& look, float glow)
{
    bool selected = glow >= 0.0f;
    Canvas c(look.width, look.height);
    Vec centre{look.width * 0.5f, look.height * 0.5f};
    // The box stops half a pixel inside the canvas on each side, which leaves room for its soft
    // edge. At height 26 the half height is 12.5 and the corner radius 12, so the ends are almost
    // semicircles.
    Vec half{look.width * 0.5f - 0.5f, look.height * 0.5f - 0.5f};
    float corner = look.height * 0.5f - 1.0f;
    Rgba top = selected ? Hex(0x3DC3E0) : Hex(0x1C628E), bottom = selected ? Hex(0x0D5E8A) : Hex(0x0A2F50);
    Rgba rim = selected ? Mix(Hex(0xF2C65A), Hex(0xFFF6C8), glow) : Hex(0x4FA6CC);
    FillShape(c, [&](Vec p) { return SdRoundBox(p, centre, half, corner); }, [&](Vec p, float d) {
        float t = p.y / static_cast<float>(look.height);
        Rgba fill = Mix(top, bottom, t);
        // The gloss fades from full strength at the top to a fifth at the middle, where it stops
        // with a small step: 1 - 0.5 * 1.6 = 0.2. At glow 1 that is 0.34 down to 0.068.
        if (t < 0.5f) {  // gloss over the upper half
            fill = Mix(fill, Hex(0xFFFFFF), (selected ? 0.22f + 0.12f * glow : 0.13f) * (1.0f - t * 1.6f));
        }
        // d is negative inside, so the rim colour takes over between 2.8 and 1.4 pixels from the
        // edge. It has to come after the gloss, or the gloss would wash it out, and before the
        // dark line, which covers its outermost pixel.
        fill = Mix(fill, rim, SmoothStep(-2.8f, -1.4f, d));
        return Mix(fill, Hex(0x021322), SmoothStep(-1.0f, 0.0f, d));  // a dark line around every button
    });
    return c;
}

}  // namespace

// Shapes are given as fractions of size around (cx, cy), so an icon scales without other changes.
// Only Help and Info use the font face.
void DrawIcon(Canvas& canvas, Icon icon, const FontFace& face, float cx, float cy, float size, const Rgba& colour)
{
    Vec o{cx, cy};
    float s = size;
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Play:
        FillPolygon(canvas, {{o.x - 0.3f * s, o.y - 0.4f * s}, {o.x + 0.42f * s, o.y}, {o.x - 0.3f * s, o.y + 0.4f * s}}, colour);
        break;
    case Icon::Star:
        FillPolygon(canvas, StarPolygon(o, 0.52f * s, 0.22f * s, 5, 0.0f), colour);
        break;
    case Icon::Help:
        FillRing(canvas, o, 0.42f * s, 0.06f * s, colour);
        Letter(canvas, face, "?", cx, cy, s * 0.72f, colour);
        break;
    case Icon::Info:
        FillRing(canvas, o, 0.42f * s, 0.06f * s, colour);
        Letter(canvas, face, "i", cx, cy, s * 0.72f, colour);
        break;
    case Icon::Gear:
        // Subtracting 0.04 s from the distance grows the eight-pointed star and rounds its tips
        // into teeth. The fmax with the negated circle distance then cuts the hub hole out.
        FillShape(canvas, [&](Vec p) {
            float teeth = SdPolygon(p, StarPolygon(o, 0.5f * s, 0.36f * s, 8, 0.0f)) - 0.04f * s;
            return std::fmax(teeth, -SdCircle(p, o, 0.16f * s));
        }, [&](Vec, float) { return colour; });
        break;
    case Icon::Close:
        Cross(canvas, o, s, colour);
        break;
    case Icon::SoundOn:
        // Shifted left because the waves extend the picture to the right: together they span about
        // -0.55 s to 0.43 s around the centre. Both calls need the same shifted origin to stay
        // concentric.
        Speaker(canvas, Vec{o.x - 0.1f * s, o.y}, s, colour);
        SoundWaves(canvas, Vec{o.x - 0.1f * s, o.y}, s, colour);
        break;
    case Icon::SoundOff:
        // The larger shift puts the cone's right edge at -0.1 s, clear of the small cross that
        // starts at 0.12 s.
        Speaker(canvas, Vec{o.x - 0.15f * s, o.y}, s, colour);
        for (float k : {-1.0f, 1.0f}) {
            Vec a{o.x + 0.12f * s, o.y - 0.2f * s * k}, b{o.x + 0.48f * s, o.y + 0.2f * s * k};
            FillShape(canvas, [&](Vec p) { return SdSegment(p, a, b, 0.07f * s); }, [&](Vec, float) { return colour; });
        }
        break;
    case Icon::Back:
        FillPolygon(canvas, {{o.x + 0.3f * s, o.y - 0.4f * s}, {o.x - 0.42f * s, o.y}, {o.x + 0.3f * s, o.y + 0.4f * s}}, colour);
        break;
    case Icon::Resume:
        Resume(canvas, o, s, colour);
        break;
    case Icon::Up:
        FillPolygon(canvas, {{o.x, o.y - 0.36f * s}, {o.x + 0.45f * s, o.y + 0.3f * s}, {o.x - 0.45f * s, o.y + 0.3f * s}}, colour);
        break;
    case Icon::Down:
        FillPolygon(canvas, {{o.x - 0.45f * s, o.y - 0.3f * s}, {o.x + 0.45f * s, o.y - 0.3f * s}, {o.x, o.y + 0.36f * s}}, colour);
        break;
    }
}

// Icon, label and stones are measured first and then centred as one group. With the default 150 x
// 26 size, an icon and a 60 pixel label, the group is 20.12 + 60 wide and starts at 34.94. Nothing
// is shrunk to fit: contents wider than the button make left negative.
Canvas DrawButton(const FontFace& face, const ButtonLook& look, float glow)
{
    bool selected = glow >= 0.0f;
    Canvas c = Pill(look, glow);
    float h = static_cast<float>(look.height);
    Rgba ink = selected ? Hex(0xFFFFFF) : Hex(0xD8F1FA);
    Rgba iconInk = selected ? Mix(Hex(0xFFE27A), Hex(0xFFFFFF), glow * 0.6f) : Hex(0x9FDDF2);
    TextStyle style;
    style.pixels = 14;
    style.top = ink;
    style.bottom = selected ? Hex(0xFFF3C4) : Hex(0xA9D8EA);
    style.outline = 1.2f;
    style.outlineColour = Hex(0x03243A, 0.9f);
    // Stones sit 13 pixels apart and the last centre is 13 * stones after the label; the extra 6
    // covers its right half. Three stones take 45 pixels. The step must match the one in the
    // drawing loop below.
    float stonesWidth = look.stones > 0 ? static_cast<float>(look.stones) * 13.0f + 6.0f : 0.0f;
    float iconWidth = look.icon != Icon::None ? h * 0.62f + 4.0f : 0.0f;
    float textWidth = TextWidth(face, look.label, style);
    float left = (static_cast<float>(look.width) - (iconWidth + textWidth + stonesWidth)) * 0.5f;
    if (look.icon != Icon::None) {
        // 0.31 h is half the icon's 0.62 h size, so its left side starts at left; the other 4
        // pixels of iconWidth are the gap before the label.
        DrawIcon(c, look.icon, face, left + h * 0.31f, h * 0.5f, h * 0.62f, iconInk);
    }
    DrawText(c, face, look.label, left + iconWidth, static_cast<int>(h * 0.5f + 5.0f), Align::Left, style);
    for (int i = 0; i < look.stones; i++) {
        DrawStone(c, i, left + iconWidth + textWidth + 13.0f + 13.0f * static_cast<float>(i), h * 0.5f, 12.5f, -1.0f);
    }
    return c;
}

Canvas DrawCursor(float phase)
{
    Canvas c(kCursorSize, kCursorSize);
    float s = static_cast<float>(kCursorSize);
    // The fourth point, at 0.32 of the width, lies inside the back edge and gives the arrow its
    // notch.
    std::vector<Vec> arrow{{s * 0.1f, s * 0.12f}, {s * 0.92f, s * 0.5f}, {s * 0.1f, s * 0.88f}, {s * 0.32f, s * 0.5f}};
    FillShape(c, [&](Vec p) { return SdPolygon(p, arrow); }, [&](Vec p, float d) {
        // Upper half catches the light: two facets, split along the arrow's axis.
        Rgba face = p.y < s * 0.5f ? Hex(0xFFE48A) : Hex(0xE09A2E);
        // The highlight is centred on the column phase * s and falls off linearly, reaching zero
        // one full cursor width away. It is half as strong on the lower facet. With phase 0.5 the
        // upper facet gets 0.5 white at column 9 and about 0.25 near the left edge.
        face = Mix(face, Hex(0xFFFFFF), 0.5f * Clamp01(1.0f - std::fabs(p.x / s - phase)) * (p.y < s * 0.5f ? 1.0f : 0.5f));
        return Mix(face, Hex(0x3A1C02), SmoothStep(-1.2f, 0.2f, d));
    });
    return c;
}

}  // namespace makedata
