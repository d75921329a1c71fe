// WebDisplay.cpp: the in-memory frame buffer and its widening to the canvas's RGBA.
#include "platform/web/WebDisplay.h"

#include "platform/Window.h"
#include "platform/web/WebBridge.h"

WebDisplay::WebDisplay() : width(0), height(0), open(false), drawing(false), dcToken(0) {}

int WebDisplay::OpenDisplay(PlatWindow*, uint32_t)
{
    width = PlatGetScreenWidth();
    height = PlatGetScreenHeight();
    if (width <= 0 || height <= 0) {
        return 0;
    }
    frame.assign(static_cast<size_t>(width) * height, 0);
    rgba.assign(frame.size() * 4, 255);
    open = true;
    return 1;
}

int WebDisplay::CloseDisplay()
{
    open = false;
    drawing = false;
    return 1;
}

// The window's screen size, known before the display opens and fixed for the run.
GXDisplayProperties WebDisplay::GetDisplayProperties()
{
    int32_t w = PlatGetScreenWidth();
    int32_t h = PlatGetScreenHeight();
    return GXDisplayProperties{static_cast<uint32_t>(w), static_cast<uint32_t>(h), 2, 2 * w, 16, 0};
}

void* WebDisplay::BeginDraw()
{
    if (!open) {
        return nullptr;
    }
    drawing = true;
    return frame.data();
}

int WebDisplay::EndDraw()
{
    if (!drawing) {
        return 0;
    }
    drawing = false;
    // The low bits repeat the high ones, so white stays 255 and black 0, as in the screenshots.
    uint8_t* out = rgba.data();
    for (uint16_t p : frame) {
        uint32_t r = p >> 11;
        uint32_t g = (p >> 5) & 63;
        uint32_t b = p & 31;
        out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
        out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
        out += 4;  // alpha stays 255
    }
    vm_web_present(rgba.data(), width, height);
    return 1;
}

// The window's canvas exists before the display opens on it.
PlatDC* WebDisplay::GetDC(PlatWindow* window) { return window ? reinterpret_cast<PlatDC*>(&dcToken) : nullptr; }

void WebDisplay::ReleaseDC(PlatWindow*, PlatDC*) {}

bool WebDisplay::GetClientRect(PlatWindow* window, PlatClientRect* out)
{
    if (!window) {
        return false;
    }
    *out = PlatClientRect{0, 0, PlatGetScreenWidth(), PlatGetScreenHeight()};
    return true;
}
