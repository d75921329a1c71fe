// Display.cpp: the GX display calls and the window's drawing area, forwarded to the installed backend.
#include "platform/Display.h"

#include <atomic>

namespace {

// Each call loads the pointer once into a local, so its null test and its use see the same backend
// even if another is installed in between. The installer keeps the backend alive while calls may
// run.
std::atomic<DisplayBackend*> installed{nullptr};

}  // namespace

void PlatSetDisplayBackend(DisplayBackend* backend) { installed.store(backend); }

int GXOpenDisplay(PlatWindow* window, uint32_t flags)
{
    DisplayBackend* b = installed.load();
    return b ? b->OpenDisplay(window, flags) : 0;
}

int GXCloseDisplay()
{
    DisplayBackend* b = installed.load();
    return b ? b->CloseDisplay() : 0;
}

GXDisplayProperties GXGetDisplayProperties()
{
    DisplayBackend* b = installed.load();
    if (!b) {
        // Zero pitches make Gf2D::Present return before it asks for the frame buffer.
        return GXDisplayProperties{0, 0, 0, 0, 0, 0};
    }
    return b->GetDisplayProperties();
}

void* GXBeginDraw()
{
    DisplayBackend* b = installed.load();
    // Gf2D::Present takes null as a skipped frame and then does not call GXEndDraw.
    return b ? b->BeginDraw() : nullptr;
}

int GXEndDraw()
{
    DisplayBackend* b = installed.load();
    return b ? b->EndDraw() : 0;
}

PlatDC* PlatGetDC(PlatWindow* window)
{
    DisplayBackend* b = installed.load();
    return b ? b->GetDC(window) : nullptr;
}

void PlatReleaseDC(PlatWindow* window, PlatDC* dc)
{
    DisplayBackend* b = installed.load();
    if (b) {
        b->ReleaseDC(window, dc);
    }
}

bool PlatGetClientRect(PlatWindow* window, PlatClientRect* out)
{
    DisplayBackend* b = installed.load();
    // On this path out is left unwritten; Gf2D then falls back to 240 x 320.
    if (!b || !out) {
        return false;
    }
    return b->GetClientRect(window, out);
}
