// BitmapFont.cpp: the fixed glyph table of the strip font, drawing, measuring, wrapping, justifying, centring.
#include "gfx/BitmapFont.h"

#include "gfx/GraphicsContext.h"

namespace {

// Left column of each glyph, codes 32..126; a glyph ends where the next begins, except that column 636
// (between 'i' and 'j') belongs to none and '~' ends at 798.
const int16_t kGlyphLeft[BitmapFont::kLastCode - BitmapFont::kFirstCode + 1] = {
    0,   4,   8,   14,  27,  37,  49,  59,  65,  71,  77,  85,  92,  96,  102, 105, 113, 122, 129,
    138, 147, 156, 165, 174, 183, 192, 201, 205, 209, 215, 223, 229, 237, 251, 262, 271, 280, 291,
    300, 309, 319, 331, 339, 349, 358, 366, 379, 391, 403, 411, 424, 433, 443, 453, 464, 474, 489,
    500, 510, 521, 527, 535, 541, 550, 559, 567, 575, 584, 592, 601, 609, 617, 625, 633, 637, 643,
    652, 656, 667, 675, 683, 691, 699, 706, 713, 720, 728, 735, 746, 755, 763, 771, 777, 783, 789};

const int32_t kStripWidth = 798;
const char kLineFeed = '\n';

bool HasGlyph(uint8_t code) { return code >= BitmapFont::kFirstCode && code <= BitmapFont::kLastCode; }

String Spaces(int64_t count)
{
    String s;
    for (int64_t i = 0; i < count; ++i) {
        s.Append(' ');
    }
    return s;
}

// A gap of justification: a space at position j > 0 whose preceding character is not a space.
bool IsGapSpace(const String& s, int32_t j) { return j > 0 && s.At(j) == ' ' && s.At(j - 1) != ' '; }

}  // namespace

BitmapFont::BitmapFont()
{
    const int32_t count = kLastCode - kFirstCode + 1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t right = i + 1 < count ? kGlyphLeft[i + 1] : kStripWidth;
        if (i + kFirstCode == 'i') {
            right = 636;
        }
        glyphs[i] = Rect(kGlyphLeft[i], 0, right, kLineHeight);
    }
}

BitmapFont::~BitmapFont() {}

bool BitmapFont::Load(String fileName, Color keyColor)
{
    key = keyColor;
    return strip.LoadFromBmp(fileName);
}

int32_t BitmapFont::Advance(uint8_t code) const
{
    if (!HasGlyph(code)) {
        return 0;
    }
    const Rect& g = GetGlyph(code);
    return g.right - g.left + (code == 'i' ? 1 : 0);
}

int32_t BitmapFont::DrawText(GraphicsContext* gc, int32_t x, int32_t y, const String& text) const
{
    if (!gc || strip.IsEmpty()) {
        return text.Length();  // a strip that failed to load draws nothing
    }
    int64_t penX = x;
    int64_t penY = y;
    for (int32_t i = 0; i < text.Length(); ++i) {
        uint8_t code = static_cast<uint8_t>(text.At(i));
        if (code == kLineFeed) {
            penX = x;
            penY += kLineHeight;
        } else if (HasGlyph(code)) {
            const Rect& g = GetGlyph(code);
            // Pens past the 32-bit range are far outside any target: nothing to draw there.
            if (penX <= INT32_MAX && penY <= INT32_MAX) {
                gc->BlitRegion(&strip, g.left, 0, g.right - g.left, kLineHeight, static_cast<int32_t>(penX),
                               static_cast<int32_t>(penY), 1, key, 0, 0.0f);
            }
            penX += Advance(code);
        }
    }
    return text.Length();
}

int32_t BitmapFont::GetTextWidth(const String& text) const
{
    int32_t sum = 0;
    int32_t widest = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        uint8_t code = static_cast<uint8_t>(text.At(i));
        if (code == kLineFeed) {
            sum = 0;
        } else {
            sum += Advance(code);
        }
        widest = sum > widest ? sum : widest;
    }
    return widest;
}

int32_t BitmapFont::GetTextHeight(const String& text) const
{
    int32_t lines = 1;
    for (int32_t i = 0; i < text.Length(); ++i) {
        lines += text.At(i) == kLineFeed ? 1 : 0;
    }
    return kLineHeight * lines;
}

String BitmapFont::WrapText(const String& text, int32_t maxWidth) const
{
    String result;
    String line;
    int32_t i = 0;
    while (i < text.Length()) {
        char c = text.At(i);
        line.Append(c);
        if (c == kLineFeed) {
            result.Append(line);
            line.Clear();
            ++i;
            continue;
        }
        if (GetTextWidth(line) < maxWidth) {
            ++i;
            continue;
        }
        // Full: cut before the last space (not one at the start) and read on after that space.
        int32_t space = line.Length() - 1;
        while (space >= 0 && line.At(space) != ' ') {
            --space;
        }
        if (space > 0) {
            i -= line.Length() - 1 - space;  // back to the space in the text
            String kept;
            for (int32_t k = 0; k < space; ++k) {
                kept.Append(line.At(k));
            }
            line = kept;
        }
        ++i;
        result.Append(line);
        result.Append("\r\n");
        line.Clear();
    }
    result.Append(line);
    return result;
}

String BitmapFont::JustifyText(const String& text, int32_t maxWidth) const
{
    const int32_t spaceWidth = GetTextWidth(" ");
    String result;
    String line;
    int32_t gaps = 0;
    for (int32_t j = 0; j < text.Length(); ++j) {
        char c = text.At(j);
        line.Append(c);
        gaps += IsGapSpace(text, j) ? 1 : 0;
        if (c != kLineFeed) {
            continue;
        }
        int32_t w = GetTextWidth(line);
        // A line without gaps has nowhere to widen; a non-positive width never counts as 60 % full.
        if (gaps > 0 && maxWidth > 0 && static_cast<float>(w) / static_cast<float>(maxWidth) >= 0.6f) {
            int64_t extra = (int64_t(maxWidth) - w) / spaceWidth;
            int64_t each = extra / gaps;
            int64_t more = extra % gaps;
            String widened;
            int32_t gap = 0;
            for (int32_t k = 0; k < line.Length(); ++k) {
                widened.Append(line.At(k));
                if (IsGapSpace(line, k)) {
                    widened.Append(Spaces(each + (gap < more ? 1 : 0)));
                    ++gap;
                }
            }
            result.Append(widened);
        } else {
            result.Append(line);
        }
        line.Clear();
        gaps = 0;
    }
    result.Append(line);
    return result;
}

String BitmapFont::CenterText(const String& text, int32_t maxWidth) const
{
    const int32_t spaceWidth = GetTextWidth(" ");
    String result;
    int32_t start = 0;
    while (start < text.Length()) {
        int32_t end = start;
        while (end < text.Length() && text.At(end) != kLineFeed) {
            ++end;
        }
        end = end < text.Length() ? end + 1 : end;  // the line feed belongs to its line
        String line;
        for (int32_t k = start; k < end; ++k) {
            line.Append(text.At(k));
        }
        int64_t room = (int64_t(maxWidth) - GetTextWidth(line)) / spaceWidth;
        result.Append(Spaces(room / 2));
        result.Append(line);
        start = end;
    }
    return result;
}
