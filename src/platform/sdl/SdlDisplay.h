// SdlDisplay.h: the display backend of the desktop window: GXBeginDraw gives the screen's frame buffer,
// GXEndDraw shows it.
#pragma once

#include "platform/Display.h"

class SdlScreen;

class SdlDisplay : public DisplayBackend {
public:
    explicit SdlDisplay(SdlScreen* screen);  // not owned; the window backend opens it

    int OpenDisplay(PlatWindow* window, uint32_t flags) override;
    int CloseDisplay() override;
    GXDisplayProperties GetDisplayProperties() override;  // the screen's size, x pitch 2, y pitch 2 x width
    void* BeginDraw() override;   // null while the display is closed
    int EndDraw() override;       // presents what BeginDraw handed out; an unpaired call does nothing
    PlatDC* GetDC(PlatWindow* window) override;
    void ReleaseDC(PlatWindow* window, PlatDC* dc) override;
    bool GetClientRect(PlatWindow* window, PlatClientRect* out) override;  // the screen: 240 x 320 or 480 x 640

private:
    SdlScreen* screen;
    bool open;
    bool drawing;
    int32_t dcToken;  // its address is the device context handed out
};
