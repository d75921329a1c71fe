// SdlDisplay.cpp: GX display calls over the desktop window's frame buffer.
#include "platform/sdl/SdlDisplay.h"

#include "platform/sdl/SdlScreen.h"

// Lends out the SdlScreen's frame buffer for drawing and has it presented when the drawing ends.
// OpenDisplay succeeds only while the screen is open, BeginDraw needs both to be open, and EndDraw
// presents only after a BeginDraw that succeeded. The screen is borrowed and must outlive this
// object.
SdlDisplay::SdlDisplay(SdlScreen* s) : screen(s), open(false), drawing(false), dcToken(0) {}

int SdlDisplay::OpenDisplay(PlatWindow*, uint32_t)
{
    open = screen->IsOpen();
    return open ? 1 : 0;
}

int SdlDisplay::CloseDisplay()
{
    open = false;
    return 1;
}

GXDisplayProperties SdlDisplay::GetDisplayProperties()
{
    uint32_t w = static_cast<uint32_t>(screen->ScreenWidth());
    uint32_t h = static_cast<uint32_t>(screen->ScreenHeight());
    return GXDisplayProperties{w, h, 2, static_cast<int32_t>(2 * w), 16, 0};
}

void* SdlDisplay::BeginDraw()
{
    if (!open || !screen->IsOpen()) {
        return nullptr;
    }
    drawing = true;
    return screen->FrameBuffer();
}

int SdlDisplay::EndDraw()
{
    if (!drawing) {
        return 0;
    }
    drawing = false;
    screen->Present();
    return 1;
}

// The pointer is only a non-null handle: an int32_t lies behind it, so it must not be read as a
// PlatDC.
PlatDC* SdlDisplay::GetDC(PlatWindow*) { return screen->IsOpen() ? reinterpret_cast<PlatDC*>(&dcToken) : nullptr; }

void SdlDisplay::ReleaseDC(PlatWindow*, PlatDC*) {}

bool SdlDisplay::GetClientRect(PlatWindow*, PlatClientRect* out)
{
    if (!screen->IsOpen()) {
        return false;
    }
    *out = PlatClientRect{0, 0, screen->ScreenWidth(), screen->ScreenHeight()};
    return true;
}
