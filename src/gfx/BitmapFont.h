// BitmapFont.h: the strip font of the 95 printable characters, 20 pixels high, with text measuring and layout.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "gfx/Surface.h"

class GraphicsContext;

// Characters 32..126 have glyphs; a line feed starts a new line; every other code is skipped.
// Owned by the world (the white and the black font); loaded by the loading scene.
class BitmapFont {
public:
    static const int32_t kFirstCode = 32;
    static const int32_t kLastCode = 126;
    static const int32_t kLineHeight = 20;

    BitmapFont();           // fixed glyph table, empty strip
    virtual ~BitmapFont();  // releases the strip

    // Stores the key colour and loads the strip bitmap from a full game path; the strip's load result.
    bool Load(String fileName, Color key);
    // Draws the text keyed with the font's key, first line's top-left at (x, y); returns the text's length.
    // Draws nothing while the strip is not loaded.
    int32_t DrawText(GraphicsContext* gc, int32_t x, int32_t y, const String& text) const;
    // Width in pixels of the widest line (each line the sum of its advances).
    int32_t GetTextWidth(const String& text) const;
    // 20 for each line: 20 * (1 + number of line feeds).
    int32_t GetTextHeight(const String& text) const;
    // Greedy word wrap: breaks ("\r\n") at spaces so that lines stay below maxWidth where a space allows.
    String WrapText(const String& text, int32_t maxWidth) const;
    // Widens each line that ends in a line feed and is at least 60 % of maxWidth by adding spaces at its gaps.
    String JustifyText(const String& text, int32_t maxWidth) const;
    // Prefixes each line with the spaces that centre it within maxWidth.
    String CenterText(const String& text, int32_t maxWidth) const;

    // The glyph of a character 32..126: strip columns left..right-1, rows 0..19 (top 0, bottom 20).
    const Rect& GetGlyph(int32_t code) const { return glyphs[code - kFirstCode]; }
    // Pen movement after a character (0 for codes without a glyph).
    int32_t Advance(uint8_t code) const;
    const Surface& GetStrip() const { return strip; }
    Color GetKey() const { return key; }

private:
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    Rect glyphs[kLastCode - kFirstCode + 1];
    Surface strip;
    Color key;
};
