// Gf2D.cpp: the display's back buffer and its present to the frame buffer by the display's pitches.
#include "gfx/Gf2D.h"

#include <cstring>

#include "core/Log.h"
#include "gfx/BlitKernels.h"
#include "gfx/GraphicsContext.h"

namespace {

const int32_t kDefaultWidth = 240;
const int32_t kDefaultHeight = 320;

// The drawing area's size; the handheld's own 240 x 320 when the platform cannot say.
void DrawingArea(PlatWindow* window, int32_t* w, int32_t* h)
{
    PlatClientRect r;
    if (!PlatGetClientRect(window, &r)) {
        *w = kDefaultWidth;
        *h = kDefaultHeight;
        return;
    }
    *w = r.right - r.left;
    *h = r.bottom - r.top;
}

void StorePixel(uint8_t* at, uint16_t pixel) { std::memcpy(at, &pixel, 2); }

// Screen rows 0..h-1 of a bottom-up surface, each pixel once, onto any frame-buffer layout.
void PresentPixels(const Surface& back, uint8_t* frame, int32_t w, int32_t h, intptr_t xPitch, intptr_t yPitch)
{
    if (xPitch == 2 && (reinterpret_cast<uintptr_t>(frame) & 1) == 0 && (yPitch & 1) == 0) {
        // Whole rows: the same pixels as the single steps.
        BlitCopy(frame, yPitch, reinterpret_cast<const uint8_t*>(back.RowPixels(0)), -back.Pitch(), w, h);
        return;
    }
    for (int32_t y = 0; y < h; ++y, frame += yPitch) {
        const uint16_t* row = back.RowPixels(y);
        uint8_t* out = frame;
        for (int32_t x = 0; x < w; ++x, out += xPitch) {
            StorePixel(out, row[x]);
        }
    }
}

// Double mode: screen pixel (X, Y) shows back-buffer pixel (X / 2, Y / 2), w x h screen pixels.
void PresentDoubled(const Surface& back, uint8_t* frame, int32_t w, int32_t h, intptr_t xPitch, intptr_t yPitch)
{
    for (int32_t y = 0; y < h; ++y, frame += yPitch) {
        const uint16_t* row = back.RowPixels(y >> 1);
        if (xPitch == 2 && (reinterpret_cast<uintptr_t>(frame) & 1) == 0 && (yPitch & 1) == 0) {
            uint16_t* out = reinterpret_cast<uint16_t*>(frame);
            if (y & 1) {
                // The second screen row of a back-buffer row is the first one again: widened once.
                BlitCopy(frame, yPitch, frame - yPitch, yPitch, w, 1);
                continue;
            }
            BlitDoubleRow(out, row, w >> 1);
            if (w & 1) {
                out[w - 1] = row[w >> 1];
            }
            continue;
        }
        uint8_t* out = frame;
        for (int32_t x = 0; x < w; ++x, out += xPitch) {
            StorePixel(out, row[x >> 1]);
        }
    }
}

}  // namespace

Gf2D::Gf2D() : window(nullptr), deviceContext(nullptr), doubleFlag(0), displayProperties{0, 0, 0, 0, 0, 0} {}

Gf2D::~Gf2D() { Destroy(); }

bool Gf2D::Create(PlatWindow* win, int32_t doubled)
{
    Destroy();
    deviceContext = PlatGetDC(win);
    if (!deviceContext) {
        WriteLog("Error : GetDC failed at Gf2D::Create");
        Destroy();
        return false;
    }
    window = win;
    int32_t w;
    int32_t h;
    DrawingArea(window, &w, &h);
    doubleFlag = doubled ? 1 : 0;
    if (doubleFlag) {
        w >>= 1;
        h >>= 1;
    }
    if (!backBuffer.Create(w, h)) {
        WriteLog("Error : Create back buffer failed at Gf2D::Create");
        Destroy();
        return false;
    }
    if (!backBuffer.CreateGC()) {
        WriteLog("Error : Create back buffer GC failed at Gf2D::Create");
        Destroy();
        return false;
    }
    return true;
}

bool Gf2D::Destroy()
{
    backBuffer.Release();
    if (window && deviceContext) {
        PlatReleaseDC(window, deviceContext);
    }
    window = nullptr;
    deviceContext = nullptr;
    return true;
}

bool Gf2D::Clear()
{
    if (!backBuffer.IsEmpty()) {
        BlitFill(backBuffer.Pixels(), backBuffer.Pitch(), backBuffer.Pitch() / 2, backBuffer.Height(), 0);
    }
    return true;
}

bool Gf2D::Present()
{
    if (backBuffer.IsEmpty() || displayProperties.cbxPitch == 0 || displayProperties.cbyPitch == 0) {
        return true;  // no back buffer or no frame-buffer layout yet: nothing to show
    }
    int32_t w;
    int32_t h;
    DrawingArea(window, &w, &h);
    // Never more than the back buffer covers: its size, or twice it in double mode.
    int32_t scale = doubleFlag ? 2 : 1;
    w = w < backBuffer.Width() * scale ? w : backBuffer.Width() * scale;
    h = h < backBuffer.Height() * scale ? h : backBuffer.Height() * scale;
    uint8_t* frame = static_cast<uint8_t*>(GXBeginDraw());
    if (!frame) {
        return true;  // the frame buffer was not granted this frame; the next present tries again
    }
    if (w > 0 && h > 0) {
        if (doubleFlag) {
            PresentDoubled(backBuffer, frame, w, h, displayProperties.cbxPitch, displayProperties.cbyPitch);
        } else {
            PresentPixels(backBuffer, frame, w, h, displayProperties.cbxPitch, displayProperties.cbyPitch);
        }
    }
    GXEndDraw();
    return true;
}

bool Gf2D::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color)
{
    GraphicsContext* gc = backBuffer.GetGC();
    return gc ? gc->DrawLine(x0, y0, x1, y1, color) : true;
}

bool Gf2D::DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color)
{
    GraphicsContext* gc = backBuffer.GetGC();
    return gc ? gc->DrawRect(x0, y0, x1, y1, color) : true;
}

bool Gf2D::FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color)
{
    GraphicsContext* gc = backBuffer.GetGC();
    return gc ? gc->FillRect(x0, y0, x1, y1, color) : true;
}

bool Gf2D::Blit(const Surface* source, int32_t x, int32_t y, int32_t keyed, Color key, int32_t alphaFlag, float alpha)
{
    GraphicsContext* gc = backBuffer.GetGC();
    return gc ? gc->Blit(source, x, y, keyed, key, alphaFlag, alpha) : true;
}

bool Gf2D::BlitRegion(const Surface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t x, int32_t y,
                      int32_t keyed, Color key, int32_t alphaFlag, float alpha)
{
    GraphicsContext* gc = backBuffer.GetGC();
    return gc ? gc->BlitRegion(source, sx, sy, sw, sh, x, y, keyed, key, alphaFlag, alpha) : true;
}
