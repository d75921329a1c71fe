// GraphicsContext.cpp: lines, outlines, fills and copies drawn straight into a surface's pixel memory.
#include "gfx/GraphicsContext.h"

#include "gfx/BlitKernels.h"
#include "gfx/Surface.h"

namespace {

const int32_t kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8;

int32_t RegionCode(int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t code = 0;
    if (x < 0) {
        code |= kLeft;
    } else if (x > w - 1) {
        code |= kRight;
    }
    if (y < 0) {
        code |= kAbove;
    } else if (y > h - 1) {
        code |= kBelow;
    }
    return code;
}

// 32-bit wrapping arithmetic, as the clipping formulas are defined, without undefined overflow.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(int64_t(a) - b); }
int32_t Mul(int32_t a, int32_t b) { return Wrap(int64_t(a) * b); }
int32_t Div(int32_t a, int32_t b) { return b == -1 ? Wrap(-int64_t(a)) : a / b; }

// The point where the line from (x0, y0) to (x1, y1) meets the edge of the region bit `code` chose;
// always measured from the start point, whichever end is being moved.
void EdgePoint(int32_t code, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t w, int32_t h, int32_t& x,
               int32_t& y)
{
    int32_t dx = Sub(x1, x0);
    int32_t dy = Sub(y1, y0);
    if (code & kBelow) {
        x = Wrap(int64_t(x0) + Div(Mul(dx, Sub(h - 1, y0)), dy));
        y = h - 1;
    } else if (code & kAbove) {
        x = Sub(x0, Div(Mul(dx, y0), dy));
        y = 0;
    } else if (code & kRight) {
        y = Wrap(int64_t(y0) + Div(Mul(dy, Sub(w - 1, x0)), dx));
        x = w - 1;
    } else {
        y = Sub(y0, Div(Mul(dy, x0), dx));
        x = 0;
    }
}

// Region-code clipping; false when nothing of the line is inside. The start moves first while it is outside.
bool ClipLine(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, int32_t w, int32_t h)
{
    int32_t c0 = RegionCode(x0, y0, w, h);
    int32_t c1 = RegionCode(x1, y1, w, h);
    // A few moves per end suffice; the cap only guards against overflowed input.
    for (int32_t turn = 0; turn < 32; ++turn) {
        if (c0 & c1) {
            return false;
        }
        if (!(c0 | c1)) {
            return true;
        }
        if (c0) {
            EdgePoint(c0, x0, y0, x1, y1, w, h, x0, y0);
            c0 = RegionCode(x0, y0, w, h);
        } else {
            EdgePoint(c1, x0, y0, x1, y1, w, h, x1, y1);
            c1 = RegionCode(x1, y1, w, h);
        }
    }
    return false;
}

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// Blend weight trunc(alpha * 64); alphas below 1/64 (and NaN) give 0, alphas above 1 are opaque.
int32_t AlphaWeight(float alpha)
{
    float scaled = alpha * 64.0f;
    if (!(scaled >= 1.0f)) {
        return 0;
    }
    return scaled >= 64.0f ? 64 : static_cast<int32_t>(scaled);
}

// The part of a copy that lands inside the target (and comes from inside the source), in 64 bits so that
// no sum of coordinates can overflow.
struct CopyArea {
    int64_t sx, sy, w, h, x, y;
};

bool ClipCopy(CopyArea& a, int64_t targetW, int64_t targetH, int64_t sourceW, int64_t sourceH)
{
    if (a.x < 0) {
        a.w += a.x;
        a.sx -= a.x;
        a.x = 0;
    }
    if (a.y < 0) {
        a.h += a.y;
        a.sy -= a.y;
        a.y = 0;
    }
    if (a.x + a.w >= targetW) {
        a.w = targetW - a.x;
    }
    if (a.y + a.h >= targetH) {
        a.h = targetH - a.y;
    }
    if (a.w <= 0 || a.h <= 0 || a.x >= targetW || a.y >= targetH) {
        return false;
    }
    // Callers name regions inside the source; any part outside it is left out rather than read.
    if (a.sx < 0) {
        a.x -= a.sx;
        a.w += a.sx;
        a.sx = 0;
    }
    if (a.sy < 0) {
        a.y -= a.sy;
        a.h += a.sy;
        a.sy = 0;
    }
    if (a.sx + a.w > sourceW) {
        a.w = sourceW - a.sx;
    }
    if (a.sy + a.h > sourceH) {
        a.h = sourceH - a.sy;
    }
    return a.w > 0 && a.h > 0;
}

}  // namespace

GraphicsContext::GraphicsContext(Surface* surface) : target(surface) {}

GraphicsContext::~GraphicsContext() {}

bool GraphicsContext::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color)
{
    int32_t w = target->Width();
    int32_t h = target->Height();
    if (target->IsEmpty() || w <= 0 || h <= 0 || !ClipLine(x0, y0, x1, y1, w, h)) {
        return true;
    }
    uint16_t pixel = ToRgb565(color);
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    int32_t stepX = dx < 0 ? -1 : 1;
    int32_t stepY = dy < 0 ? -1 : 1;
    bool xMajor = Abs(dx) > Abs(dy);
    int32_t major = xMajor ? Abs(dx) : Abs(dy);
    int32_t minor = xMajor ? Abs(dy) : Abs(dx);
    int32_t e = 2 * minor - major;
    int32_t x = x0;
    int32_t y = y0;
    for (int32_t i = 0; i < major; ++i) {
        target->RowPixels(y)[x] = pixel;
        if (e >= 0) {
            x += stepX;
            y += stepY;
            e += 2 * (minor - major);
        } else {
            if (xMajor) {
                x += stepX;
            } else {
                y += stepY;
            }
            e += 2 * minor;
        }
    }
    return true;
}

bool GraphicsContext::DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color)
{
    int32_t w = target->Width();
    int32_t h = target->Height();
    if (target->IsEmpty()) {
        return true;
    }
    uint16_t pixel = ToRgb565(color);
    // Each pixel is kept only when inside; walking just the inside part of each edge is the same.
    int32_t left = x0 > 0 ? x0 : 0;
    int32_t right = x1 < w - 1 ? x1 : w - 1;
    for (int32_t x = left; x <= right; ++x) {
        if (y0 >= 0 && y0 < h) {
            target->RowPixels(y0)[x] = pixel;
        }
        if (y1 >= 0 && y1 < h) {
            target->RowPixels(y1)[x] = pixel;
        }
    }
    int32_t top = y0 > 0 ? y0 : 0;
    int32_t bottom = y1 < h - 1 ? y1 : h - 1;
    for (int32_t y = top; y <= bottom; ++y) {
        if (x0 >= 0 && x0 < w) {
            target->RowPixels(y)[x0] = pixel;
        }
        if (x1 >= 0 && x1 < w) {
            target->RowPixels(y)[x1] = pixel;
        }
    }
    return true;
}

bool GraphicsContext::FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color)
{
    // Callers keep the rectangle inside; whatever lies outside is cut off so memory stays intact.
    int32_t left = x0 > 0 ? x0 : 0;
    int32_t top = y0 > 0 ? y0 : 0;
    int32_t right = x1 < target->Width() - 1 ? x1 : target->Width() - 1;
    int32_t bottom = y1 < target->Height() - 1 ? y1 : target->Height() - 1;
    if (target->IsEmpty() || left > right || top > bottom) {
        return true;
    }
    // The bottom row is lowest in memory; walking up from it visits the rows with a positive stride.
    BlitFill(reinterpret_cast<uint8_t*>(target->RowPixels(bottom) + left), target->Pitch(), right - left + 1,
             bottom - top + 1, ToRgb565(color));
    return true;
}

bool GraphicsContext::Clear(Color color) { return FillRect(0, 0, target->Width() - 1, target->Height() - 1, color); }

bool GraphicsContext::Blit(const Surface* source, int32_t x, int32_t y, int32_t keyed, Color key, int32_t alphaFlag,
                           float alpha)
{
    if (!source) {
        return true;
    }
    return BlitRegion(source, 0, 0, source->Width(), source->Height(), x, y, keyed, key, alphaFlag, alpha);
}

bool GraphicsContext::BlitRegion(const Surface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t x,
                                 int32_t y, int32_t keyed, Color key, int32_t alphaFlag, float alpha)
{
    if (!source || source->IsEmpty() || target->IsEmpty()) {
        return true;
    }
    int32_t weight = alphaFlag ? AlphaWeight(alpha) : 64;
    CopyArea a = {sx, sy, sw, sh, x, y};
    if (weight == 0 || !ClipCopy(a, target->Width(), target->Height(), source->Width(), source->Height())) {
        return true;
    }
    int32_t w = static_cast<int32_t>(a.w);
    int32_t h = static_cast<int32_t>(a.h);
    // Every pixel's result depends on its own source and destination only, so the rows may go from the
    // region's bottom row up: upward in memory, where whole unpadded surfaces form one long row.
    int32_t bottom = static_cast<int32_t>(a.y + a.h - 1);
    int32_t sourceBottom = static_cast<int32_t>(a.sy + a.h - 1);
    uint8_t* dst = reinterpret_cast<uint8_t*>(target->RowPixels(bottom) + a.x);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(source->RowPixels(sourceBottom) + a.sx);
    intptr_t dstPitch = target->Pitch();
    intptr_t srcPitch = source->Pitch();
    uint16_t keyPixel = ToRgb565(key);
    // Weight 64 blends every field to the source's own value: the same as a copy.
    if (weight < 64) {
        if (keyed) {
            BlitKeyedBlend(dst, dstPitch, src, srcPitch, w, h, keyPixel, weight);
        } else {
            BlitBlend(dst, dstPitch, src, srcPitch, w, h, weight);
        }
    } else if (keyed) {
        BlitKeyed(dst, dstPitch, src, srcPitch, w, h, keyPixel);
    } else {
        BlitCopy(dst, dstPitch, src, srcPitch, w, h);
    }
    return true;
}
