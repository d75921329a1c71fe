// TemplateDisplay.cpp: the stub display: a frame buffer in memory that nothing shows.
#include "platform/template/TemplateBackend.h"

#include <cstddef>

// Keeps a 16-bit frame buffer in memory, sized by OpenDisplay from GetDisplayProperties and lent
// out by BeginDraw until EndDraw. Two flags track whether the display is open and whether a draw
// is under way, and each method reports itself through TemplateNote.
TemplateDisplay::~TemplateDisplay() { TemplateNote("DisplayBackend::~DisplayBackend"); }

int TemplateDisplay::OpenDisplay(PlatWindow*, uint32_t)
{
    TemplateNote("DisplayBackend::OpenDisplay: the frame buffer is in memory");
    GXDisplayProperties p = GetDisplayProperties();
    // Starts the frame as all zeros on every open: 240 * 320 = 76800 pixels, or 480 * 640 = 307200
    // with the double screen.
    frame.assign(static_cast<size_t>(p.cxWidth) * p.cyHeight, 0);
    open = true;
    return 1;
}

int TemplateDisplay::CloseDisplay()
{
    TemplateNote("DisplayBackend::CloseDisplay");
    open = false;
    // Ends a draw left under way, so an EndDraw after closing returns 0.
    drawing = false;
    return 1;
}

GXDisplayProperties TemplateDisplay::GetDisplayProperties()
{
    TemplateNote("DisplayBackend::GetDisplayProperties");
    uint32_t w = PlatHasDoubleScreen() ? 480 : 240;
    uint32_t h = PlatHasDoubleScreen() ? 640 : 320;
    // Steps are in bytes: 2 to the next pixel and 2 * 240 = 480 to the next row, or 960 when
    // doubled.
    return GXDisplayProperties{w, h, 2, static_cast<int32_t>(2 * w), 16, 0};
}

void* TemplateDisplay::BeginDraw()
{
    TemplateNote("DisplayBackend::BeginDraw");
    if (!open) {
        return nullptr;
    }
    drawing = true;
    return frame.data();
}

int TemplateDisplay::EndDraw()
{
    TemplateNote("DisplayBackend::EndDraw: nothing is shown");
    if (!drawing) {
        return 0;
    }
    drawing = false;
    return 1;
}

PlatDC* TemplateDisplay::GetDC(PlatWindow*)
{
    TemplateNote("DisplayBackend::GetDC");
    return reinterpret_cast<PlatDC*>(&dcToken);
}

void TemplateDisplay::ReleaseDC(PlatWindow*, PlatDC*) { TemplateNote("DisplayBackend::ReleaseDC"); }

bool TemplateDisplay::GetClientRect(PlatWindow*, PlatClientRect* out)
{
    TemplateNote("DisplayBackend::GetClientRect");
    GXDisplayProperties p = GetDisplayProperties();
    *out = PlatClientRect{0, 0, static_cast<int32_t>(p.cxWidth), static_cast<int32_t>(p.cyHeight)};
    return true;
}
