// GraphicsContext.h: software drawing into one surface: lines, outlines, fills and keyed or blended copies.
#pragma once

#include <cstdint>

#include "core/Geometry.h"

class Surface;

// Coordinates are target pixels from the top-left. Colours are turned into 5-6-5 pixels once per call.
// Every operation returns true. Created and owned by its surface (Surface::CreateGC).
class GraphicsContext {
public:
    explicit GraphicsContext(Surface* target);
    ~GraphicsContext();

    // Line from (x0, y0) toward (x1, y1), end point excluded, clipped to the target by region codes.
    bool DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color);
    // Outline of the inclusive rectangle; every pixel is clipped on its own.
    bool DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color);
    // Fills the inclusive rectangle. Callers keep it inside the target; anything outside is cut off.
    bool FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color color);
    // Fills the whole target.
    bool Clear(Color color);

    // Copies the whole source with its top-left pixel on (x, y), clipped to the target. With `keyed`,
    // source pixels equal to ToRgb565(key) are skipped; with `alphaFlag`, pixels are blended with
    // weight trunc(alpha * 64). Called by sprites, text pages and the display.
    bool Blit(const Surface* source, int32_t x, int32_t y, int32_t keyed, Color key, int32_t alphaFlag, float alpha);
    // The same for the sw x sh region of the source whose top-left pixel is (sx, sy). The region should lie
    // inside the source; parts outside it are not copied. Called by sprites and the bitmap font.
    bool BlitRegion(const Surface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t x, int32_t y,
                    int32_t keyed, Color key, int32_t alphaFlag, float alpha);

    Surface* GetTarget() const { return target; }

private:
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    Surface* target;  // not owned
};
