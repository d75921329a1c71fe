// FontFace.h: one FreeType face, rendering anti-aliased text masks for the art and 1-bit glyphs
// for the font strips.
#pragma once

#include <string>
#include <vector>

#include "makedata/Mask.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace makedata {

// The folder of the DejaVu fonts (Debian's fonts-dejavu-core).
std::string FontPath(const std::string& file);
// Another folder for the font files than the system's DejaVu folder (a check that swaps the fonts).
void SetFontFolder(const std::string& folder);

// A 1-bit glyph image: ink[y * width + x], placed relative to the pen and the baseline.
struct MonoGlyph {
    int width = 0;
    int rows = 0;
    int left = 0;  // columns from the pen to the first column
    int top = 0;   // rows from the first row up to the baseline
    std::vector<bool> ink;
};

// A line of text as coverage; row `baseline` of the mask is the text's baseline.
struct TextMask {
    Mask mask;
    int baseline = 0;
};

class FontFace {
public:
    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Open(const std::string& path);  // false when FreeType or the file fails
    void Close();

    // One line, anti-aliased, at `pixels` per em, `tracking` extra pixels between letters; the
    // mask is as wide as the pen travel and as high as the face's ascent plus descent.
    TextMask RenderLine(const std::string& text, int pixels, float tracking = 0.0f) const;
    // Pen travel of the same line in pixels.
    float MeasureLine(const std::string& text, int pixels, float tracking = 0.0f) const;
    // A hinted 1-bit glyph, narrowed horizontally by xScale (1 = the face's own shape).
    bool RenderMono(int code, int pixels, float xScale, MonoGlyph& out) const;

private:
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

}  // namespace makedata
