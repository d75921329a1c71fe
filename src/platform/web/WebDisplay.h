// WebDisplay.h: the display backend of the browser: a frame buffer in memory, widened to RGBA and put
// on the page's canvas at GXEndDraw.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Display.h"

class WebDisplay : public DisplayBackend {
public:
    WebDisplay();

    int OpenDisplay(PlatWindow* window, uint32_t flags) override;  // at the window's screen size
    int CloseDisplay() override;
    GXDisplayProperties GetDisplayProperties() override;  // x pitch 2, y pitch 2 x width
    void* BeginDraw() override;                           // null while closed
    int EndDraw() override;                               // draws what BeginDraw handed out on the canvas
    PlatDC* GetDC(PlatWindow* window) override;
    void ReleaseDC(PlatWindow* window, PlatDC* dc) override;
    bool GetClientRect(PlatWindow* window, PlatClientRect* out) override;

private:
    std::vector<uint16_t> frame;  // 5-6-5 pixels, rows top down
    std::vector<uint8_t> rgba;
    int32_t width;
    int32_t height;
    bool open;
    bool drawing;
    int32_t dcToken;  // its address is the device context handed out
};
