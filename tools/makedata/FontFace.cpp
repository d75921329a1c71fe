// FontFace.cpp: FreeType glyph loading; kerning is left out, the pictures set few words.
#include "makedata/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#ifndef VM_FONT_DIR
// Used when the build defines no folder; FontPath adds the slash.
#define VM_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace makedata {

namespace {
std::string gFontFolder = VM_FONT_DIR;
}  // namespace

// Call this before paths are built: FontPath reads the folder at each call, and a face already
// open keeps its file.
void SetFontFolder(const std::string& folder) { gFontFolder = folder; }

std::string FontPath(const std::string& file) { return gFontFolder + "/" + file; }

FontFace::~FontFace() { Close(); }

bool FontFace::Open(const std::string& path)
{
    Close();
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return false;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        // With the face null, Close releases just the library, so a failed Open leaves both
        // handles null.
        face_ = nullptr;
        Close();
        return false;
    }
    return true;
}

void FontFace::Close()
{
    // The face goes before the library that owns it; nulling both makes a repeated call, such as
    // the destructor's, harmless.
    if (face_) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    if (library_) {
        FT_Done_FreeType(library_);
        library_ = nullptr;
    }
}

float FontFace::MeasureLine(const std::string& text, int pixels, float tracking) const
{
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
    FT_Set_Transform(face_, nullptr, nullptr);
    float pen = 0.0f;
    for (unsigned char c : text) {
        if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) == 0) {
            // Advances are in 64ths of a pixel: 640 is 10 pixels. A character that fails to load
            // adds no tracking either, as in RenderLine.
            pen += static_cast<float>(face_->glyph->advance.x) / 64.0f + tracking;
        }
    }
    // Tracking belongs between letters, so the last one comes off: three advances of 10 with
    // tracking 2 give 36 - 2 = 34.
    return text.empty() ? 0.0f : pen - tracking;
}

TextMask FontFace::RenderLine(const std::string& text, int pixels, float tracking) const
{
    // Must come first: it also sets the pixel size and clears the transform that the metrics and
    // glyphs below depend on.
    float width = MeasureLine(text, pixels, tracking);
    int ascent = static_cast<int>(std::ceil(static_cast<float>(face_->size->metrics.ascender) / 64.0f));
    int descent = static_cast<int>(std::ceil(static_cast<float>(-face_->size->metrics.descender) / 64.0f));
    // The two extra columns leave one on each side, as the pen starts at 1.
    TextMask out{Mask(static_cast<int>(std::ceil(width)) + 2, ascent + descent), ascent};
    float pen = 1.0f;
    for (unsigned char c : text) {
        if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face_->glyph;
        int x0 = static_cast<int>(std::lround(pen)) + g->bitmap_left;
        int y0 = ascent - g->bitmap_top;
        for (unsigned y = 0; y < g->bitmap.rows; y++) {
            for (unsigned x = 0; x < g->bitmap.width; x++) {
                float v = static_cast<float>(g->bitmap.buffer[y * g->bitmap.pitch + x]) / 255.0f;
                // Keeping the larger coverage stops a glyph's empty pixels from erasing a
                // neighbour it overlaps.
                out.mask.Max(x0 + static_cast<int>(x), y0 + static_cast<int>(y), v);
            }
        }
        pen += static_cast<float>(g->advance.x) / 64.0f + tracking;
    }
    return out;
}

bool FontFace::RenderMono(int code, int pixels, float xScale, MonoGlyph& out) const
{
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
    // The matrix is 16.16 fixed point: 0.95 becomes 62259, while 0x10000 keeps the full height.
    FT_Matrix m{static_cast<FT_Fixed>(std::lround(xScale * 65536.0f)), 0, 0, 0x10000};
    FT_Set_Transform(face_, &m, nullptr);
    bool ok = FT_Load_Char(face_, static_cast<FT_ULong>(code),
                           FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0;
    // Reset before the check, so a failed load leaves no narrowing on the shared face.
    FT_Set_Transform(face_, nullptr, nullptr);
    if (!ok) {
        return false;
    }
    const FT_GlyphSlot g = face_->glyph;
    out.width = static_cast<int>(g->bitmap.width);
    out.rows = static_cast<int>(g->bitmap.rows);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.ink.assign(static_cast<size_t>(out.width) * out.rows, false);
    for (int y = 0; y < out.rows; y++) {
        const unsigned char* row = g->bitmap.buffer + y * g->bitmap.pitch;
        for (int x = 0; x < out.width; x++) {
            // Eight pixels per byte, leftmost in the high bit: x = 10 reads byte 1, shifted by 5.
            out.ink[static_cast<size_t>(y) * out.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    }
    return true;
}

}  // namespace makedata
