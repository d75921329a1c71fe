// TemplateBackend.h: a stub backend of the platform layer, to copy when starting a new one: each
// method of the window, display and wave-output interfaces has a safe default and says once, on
// standard error, that it is a stub. The game runs over it: it starts, draws into memory, plays
// silent and shuts down in order at the first event pump.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"

class TemplateWindow : public WindowBackend {
public:
    ~TemplateWindow() override;
    PlatWindow* FindRunningWindow(const uint16_t* className, const uint16_t* title) override;  // none
    bool BringToFront(PlatWindow* window) override;
    int32_t ScreenWidth() override;   // 240, or 480 with the double screen
    int32_t ScreenHeight() override;  // 320, or 640
    PlatWindow* CreateWindow(const uint16_t* title, int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetFullScreen(PlatWindow* window, uint32_t flags) override;
    bool ShowWindow(PlatWindow* window) override;
    void DestroyWindow(PlatWindow* window) override;
    void PumpEvents(bool wait) override;  // no events to turn: the window closes at once
    void SetTextEntry(bool on) override;

private:
    PlatWindow* Handle() { return reinterpret_cast<PlatWindow*>(this); }

    bool open = false;
    bool destroyPosted = false;
};

// The frame buffer lives in memory; nothing shows it.
class TemplateDisplay : public DisplayBackend {
public:
    ~TemplateDisplay() override;
    int OpenDisplay(PlatWindow* window, uint32_t flags) override;
    int CloseDisplay() override;
    GXDisplayProperties GetDisplayProperties() override;
    void* BeginDraw() override;
    int EndDraw() override;
    PlatDC* GetDC(PlatWindow* window) override;
    void ReleaseDC(PlatWindow* window, PlatDC* dc) override;
    bool GetClientRect(PlatWindow* window, PlatClientRect* out) override;

private:
    std::vector<uint16_t> frame;
    bool open = false;
    bool drawing = false;
    int32_t dcToken = 0;  // its address is the device context handed out
};

// No audio output: every device fails to open, so the game plays silent.
class TemplateWaveOut : public WaveOutBackend {
public:
    ~TemplateWaveOut() override;
    bool Open(PlatWaveOut** device, const PlatWaveFormat& format, PlatWaveOutProc callback, void* user) override;
    bool Write(PlatWaveOut* device, PlatWaveHeader* header) override;
    bool Reset(PlatWaveOut* device) override;
    bool Close(PlatWaveOut* device) override;
};

// Creates and installs the three backends, as a backend's start-up does; Stop removes and destroys them.
void TemplateStartPlatform();
void TemplateStopPlatform();

// The stub's one line for `method`, said the first time it runs.
void TemplateNote(const char* method);
