// WebWindow.h: the window backend of the browser: the page's canvas as the one window, html5 key,
// focus and visibility events and the page's pointer events as the window manager's messages.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/Window.h"

class WebWaveOut;

// Events arrive between frames, in the browser's own handlers, and are posted at once; PumpEvents
// only hands the finished sound buffers back. The window is active while the page is visible and
// has the focus: a hidden tab runs no frame and counts no time, and is never minimised.
class WebWindow : public WindowBackend {
public:
    explicit WebWindow(WebWaveOut* audio);  // not owned; may be null (no sound)
    ~WebWindow() override;

    // When the game already runs in another tab, a handle whose raising shows the page's notice.
    PlatWindow* FindRunningWindow(const uint16_t* className, const uint16_t* title) override;
    bool BringToFront(PlatWindow* window) override;
    int32_t ScreenWidth() override;   // 240, or 480 with the double screen
    int32_t ScreenHeight() override;  // 320, or 640
    PlatWindow* CreateWindow(const uint16_t* title, int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetFullScreen(PlatWindow* window, uint32_t flags) override;  // full screen waits for F11 or the button
    bool ShowWindow(PlatWindow* window) override;
    void DestroyWindow(PlatWindow* window) override;
    void PumpEvents(bool wait) override;  // never blocks: the browser owns the waiting
    void SetTextEntry(bool on) override;

    void Stylus(int32_t kind, int32_t x, int32_t y);  // from the page: 0 down, 1 move, 2 up, 3 a mouse hovering
    void Focus(bool on);    // the page's window gained or lost the focus
    void Show(bool shown);  // the page became visible or hidden
    // A key event of the page; whether it was the game's, so the browser's own action is stopped.
    bool Key(bool down, const char* code, const char* key, bool repeat, bool alt, bool control);

private:
    PlatWindow* Handle() { return reinterpret_cast<PlatWindow*>(this); }
    PlatWindow* OtherTabHandle() { return reinterpret_cast<PlatWindow*>(&otherTab); }
    void Post(uint32_t message, uint32_t first, uint32_t second);
    void UpdateActivation();
    void Listen(bool on);

    WebWaveOut* audio;
    int32_t otherTab;  // its address is the other tab's handle
    bool windowOpen;
    bool focused;
    bool visible;
    bool active;      // as last posted
    bool stylusDown;
    bool textEntry;
    std::set<std::string> pressed;  // key codes whose key-down was posted
};
