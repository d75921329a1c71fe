// HeadlessDisplay.h: a display backend whose frame buffer lives in memory, for tests and the headless runner.
#pragma once

#include <cstdint>

#include "platform/Display.h"

// The drawing area (what PlatGetClientRect reports) and the frame buffer's pitches are settable, so a
// test can present into rotated or mirrored layouts, then read the screen back. The frame buffer is
// surrounded by guard bytes that must stay untouched.
class HeadlessDisplay : public DisplayBackend {
public:
    HeadlessDisplay();  // 240 x 320, x pitch 2, y pitch 480, frame buffer granted
    ~HeadlessDisplay() override;

    // Sets the drawing area and the frame buffer layout; pixel (x, y) lives at start + x * xPitch + y * yPitch.
    // Pitches must keep distinct pixels apart (|xPitch|, |yPitch| >= 2). Clears the frame buffer to 0.
    bool SetLayout(int32_t width, int32_t height, int32_t xPitch, int32_t yPitch);
    void SetGrantFrameBuffer(bool grant) { grantFrameBuffer = grant; }  // false: BeginDraw gives null
    void SetHasDeviceContext(bool has) { hasDeviceContext = has; }      // false: GetDC gives null
    void FillFrameBuffer(uint16_t pixel);                                // every screen pixel

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    // The screen pixel at (x, y) from the top-left of the drawing area; 0 outside it.
    uint16_t ReadPixel(int32_t x, int32_t y) const;
    // The whole drawing area, top-down, Width() * Height() pixels written to `out`.
    void ReadScreen(uint16_t* out) const;
    // Whether every byte around the frame buffer still holds its guard value.
    bool GuardsIntact() const;

    int32_t BeginDrawCount() const { return beginCount; }
    int32_t EndDrawCount() const { return endCount; }
    bool IsOpen() const { return open; }

    int OpenDisplay(PlatWindow* window, uint32_t flags) override;
    int CloseDisplay() override;
    GXDisplayProperties GetDisplayProperties() override;
    void* BeginDraw() override;
    int EndDraw() override;
    PlatDC* GetDC(PlatWindow* window) override;
    void ReleaseDC(PlatWindow* window, PlatDC* dc) override;
    bool GetClientRect(PlatWindow* window, PlatClientRect* out) override;

private:
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    intptr_t Offset(int32_t x, int32_t y) const { return static_cast<intptr_t>(x) * xPitch + static_cast<intptr_t>(y) * yPitch; }

    uint8_t* memory;     // guard, frame buffer, guard
    intptr_t memorySize;
    intptr_t startOffset;  // byte offset of pixel (0, 0) within memory
    intptr_t lowOffset;    // lowest byte of the frame buffer within memory
    intptr_t highOffset;   // one past its highest byte
    int32_t width;
    int32_t height;
    int32_t xPitch;
    int32_t yPitch;
    bool grantFrameBuffer;
    bool hasDeviceContext;
    bool open;
    int32_t beginCount;
    int32_t endCount;
    int32_t dcToken;  // its address is the device context handed out
};
