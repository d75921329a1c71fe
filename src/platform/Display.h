// Display.h: the game display library's calls (frame buffer access and its pitches) and the window's
// drawing area, carried by the display backend installed at start-up.
#pragma once

#include <cstdint>

struct PlatWindow;  // the one window; opaque (Window.h creates it)
struct PlatDC;      // a window's device context; opaque, never drawn through

// Frame buffer description, in the library's order. Pitches are signed byte steps.
struct GXDisplayProperties {
    uint32_t cxWidth;   // pixels
    uint32_t cyHeight;  // pixels
    int32_t cbxPitch;   // bytes from a pixel to the pixel on its right
    int32_t cbyPitch;   // bytes from a pixel to the pixel below it
    int32_t cBPP;       // bits per pixel (not examined by the game)
    uint32_t ffFormat;  // format flags (not examined by the game)
};

const uint32_t GX_FULLSCREEN = 1;

struct PlatClientRect {
    int32_t left, top, right, bottom;  // right and bottom exclusive, as the window manager reports
};

int GXOpenDisplay(PlatWindow* window, uint32_t flags);  // nonzero on success
int GXCloseDisplay();
GXDisplayProperties GXGetDisplayProperties();
void* GXBeginDraw();  // address of the frame buffer's first pixel, or null
int GXEndDraw();

PlatDC* PlatGetDC(PlatWindow* window);  // null when the window has none
void PlatReleaseDC(PlatWindow* window, PlatDC* dc);
bool PlatGetClientRect(PlatWindow* window, PlatClientRect* out);  // the window's drawing area

// A backend carries the calls above. Called by the entry point (or a test) before the display opens.
class DisplayBackend {
public:
    // Frees the frame buffer; the window backend owns the window itself.
    virtual ~DisplayBackend() {}
    // Makes the window's frame buffer ready for drawing (flags: GX_FULLSCREEN); nonzero on success.
    virtual int OpenDisplay(PlatWindow* window, uint32_t flags) = 0;
    // Ends drawing: BeginDraw gives null until the next open; nonzero on success.
    virtual int CloseDisplay() = 0;
    // The frame buffer's size and pitches, the same for the whole run once the window exists.
    virtual GXDisplayProperties GetDisplayProperties() = 0;
    // The frame buffer's first pixel, writable until EndDraw; null when there is none to draw into.
    virtual void* BeginDraw() = 0;
    // Shows what was drawn since BeginDraw; nonzero on success, 0 for a call without BeginDraw.
    virtual int EndDraw() = 0;
    // A device context of the window (only compared, never drawn through); null when it has none.
    virtual PlatDC* GetDC(PlatWindow* window) = 0;
    // Gives back a context from GetDC; does nothing for any other value.
    virtual void ReleaseDC(PlatWindow* window, PlatDC* dc) = 0;
    // The window's drawing area in screen pixels (0, 0, width, height); false when there is no window.
    virtual bool GetClientRect(PlatWindow* window, PlatClientRect* out) = 0;
};

// Installs the backend (not owned); null removes it, after which every call fails safely.
void PlatSetDisplayBackend(DisplayBackend* backend);
