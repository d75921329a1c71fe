// Gf2D.h: the display: a back buffer surface the scenes draw into, presented to the frame buffer each frame.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "gfx/Surface.h"
#include "platform/Display.h"

// Owned by the world; opened by the application's OpenDisplay, closed by its CloseDisplay.
class Gf2D {
public:
    Gf2D();   // closed: no window, no device context, empty back buffer
    ~Gf2D();  // Destroy

    // Takes the window's device context and creates the back buffer at the drawing area's size (half of it
    // in each direction with the double flag) with its drawing context. Logs and closes on failure.
    bool Create(PlatWindow* window, int32_t doubleFlag);
    // Releases the back buffer and gives the device context back. Always true.
    bool Destroy();
    // Every back-buffer byte becomes 0 (black). Called by the world at the start of each frame.
    bool Clear();
    // Copies the back buffer to the frame buffer by its two pitches; with the double flag each back-buffer
    // pixel covers a 2 x 2 block. Never reads outside the back buffer. Called by the world once per frame.
    bool Present();

    Surface* GetBackBuffer() { return &backBuffer; }
    const Surface* GetBackBuffer() const { return &backBuffer; }
    int32_t GetDoubleFlag() const { return doubleFlag; }

    // The record GXGetDisplayProperties returned; stored by the application's OpenDisplay.
    void SetDisplayProperties(const GXDisplayProperties& properties) { displayProperties = properties; }
    const GXDisplayProperties& GetDisplayProperties() const { return displayProperties; }

    // The drawing operations of the back buffer's context; nothing is drawn while the display is closed.
    bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color);
    bool DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color);
    bool FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color);
    bool Blit(const Surface* source, int32_t x, int32_t y, int32_t keyed, Color key, int32_t alphaFlag, float alpha);
    bool BlitRegion(const Surface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t x, int32_t y,
                    int32_t keyed, Color key, int32_t alphaFlag, float alpha);

private:
    Gf2D(const Gf2D&) = delete;
    Gf2D& operator=(const Gf2D&) = delete;

    PlatWindow* window;
    PlatDC* deviceContext;
    Surface backBuffer;
    int32_t doubleFlag;
    GXDisplayProperties displayProperties;
};
