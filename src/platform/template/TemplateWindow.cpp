// TemplateWindow.cpp: the stub window: it exists only as a handle, and the first pump closes it.
#include "platform/template/TemplateBackend.h"

// Models one window with a single flag, open: CreateWindow sets it, DestroyWindow clears it, and
// the calls that answer for a window succeed only for this object's own handle while it is set.
// Creation posts a size and an activation message, and pumping then posts a destroy message, so
// the game gets the messages of a short run without any real window.
TemplateWindow::~TemplateWindow() { TemplateNote("WindowBackend::~WindowBackend"); }

PlatWindow* TemplateWindow::FindRunningWindow(const uint16_t*, const uint16_t*)
{
    TemplateNote("WindowBackend::FindRunningWindow: no single-instance rule");
    return nullptr;
}

bool TemplateWindow::BringToFront(PlatWindow* window)
{
    TemplateNote("WindowBackend::BringToFront");
    return open && window == Handle();
}

int32_t TemplateWindow::ScreenWidth()
{
    TemplateNote("WindowBackend::ScreenWidth");
    return PlatHasDoubleScreen() ? 480 : 240;
}

int32_t TemplateWindow::ScreenHeight()
{
    TemplateNote("WindowBackend::ScreenHeight");
    return PlatHasDoubleScreen() ? 640 : 320;
}

// The title, position and size asked for are ignored. While the window is open a second call
// returns null and posts nothing.
PlatWindow* TemplateWindow::CreateWindow(const uint16_t*, int32_t, int32_t, int32_t, int32_t)
{
    TemplateNote("WindowBackend::CreateWindow");
    if (open) {
        return nullptr;
    }
    open = true;
    // Size is posted before activation, the same order WebWindow keeps.
    PlatPostMessage(Handle(), PLAT_MSG_SIZE, PLAT_SIZE_RESTORED, 0);
    PlatPostMessage(Handle(), PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON, 0);
    return Handle();
}

bool TemplateWindow::SetFullScreen(PlatWindow* window, uint32_t)
{
    TemplateNote("WindowBackend::SetFullScreen");
    return open && window == Handle();
}

bool TemplateWindow::ShowWindow(PlatWindow* window)
{
    TemplateNote("WindowBackend::ShowWindow");
    return open && window == Handle();
}

void TemplateWindow::DestroyWindow(PlatWindow* window)
{
    TemplateNote("WindowBackend::DestroyWindow");
    if (window == Handle()) {
        open = false;
    }
}

void TemplateWindow::PumpEvents(bool)
{
    TemplateNote("WindowBackend::PumpEvents: no events, the window closes");
    // A game nobody can see or reach would run for ever: it shuts down in order instead.
    if (open && !destroyPosted) {
        // Later pumps find this set, so repeated pumping before DestroyWindow does not post the
        // message again.
        destroyPosted = true;
        PlatPostMessage(Handle(), PLAT_MSG_DESTROY, 0, 0);
    }
}

void TemplateWindow::SetTextEntry(bool) { TemplateNote("WindowBackend::SetTextEntry"); }
