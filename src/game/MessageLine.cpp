// MessageLine.cpp: drawing the message line: talk bar kept inside the free strip, text centred line by line.
#include "game/MessageLine.h"

#include "core/Geometry.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "sprite/SpriteAnimation.h"

namespace {

const int32_t kScreenWidth = 240;
const int32_t kMaxLines = 2;  // two 20-pixel lines and their shadow fill the 52-pixel strip

// Splits at line feeds, dropping carriage returns; at most kMaxLines lines, the rest left out.
int32_t SplitLines(const String& text, String* lines)
{
    int32_t count = 1;
    for (int32_t i = 0; i < text.Length(); i++) {
        char c = text.At(i);
        if (c == '\n') {
            if (count == kMaxLines) {
                break;
            }
            count++;
        } else if (c != '\r') {
            lines[count - 1].Append(c);
        }
    }
    return count;
}

// The bar's art where it is drawn: its bounds at t, lifted so that they end inside the strip.
Vector2 PlaceBar(const SpriteAnimation* bar, float t, Rect* box)
{
    Vector2 origin(0.0f, 0.0f);
    Rect bounds;
    if (!bar || !bar->GetBounds(t, &bounds)) {
        *box = Rect(0, 0, kScreenWidth - 1, kMessageBottom);
        return origin;
    }
    if (bounds.bottom > kMessageBottom) {
        int32_t lift = bounds.bottom - kMessageBottom;
        origin.y = static_cast<float>(-lift);
        bounds.top -= lift;
        bounds.bottom -= lift;
    }
    // The text keeps to the part of the bar that lies on screen.
    box->Set(bounds.left < 0 ? 0 : bounds.left, bounds.top < 0 ? 0 : bounds.top,
             bounds.right >= kScreenWidth ? kScreenWidth - 1 : bounds.right, bounds.bottom);
    return origin;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

bool IsMessageShown(const String& text, float age)
{
    return !text.IsEmpty() && age >= 0.0f && age < kMessageShowSeconds;
}

void DrawMessageLine(Gf2D* display, const BitmapFont* font, const BitmapFont* shadow, const SpriteAnimation* bar,
                     const String& text, float age)
{
    if (!IsMessageShown(text, age)) {
        return;
    }
    Rect box;
    Vector2 origin = PlaceBar(bar, age, &box);
    if (bar) {
        bar->Draw(display, origin, age);
    }
    GraphicsContext* gc = display->GetBackBuffer()->GetGC();
    // The text waits for the bar's entrance (its animation's length, at most half a second): over a
    // bar still fading in, it would sit on the banner and neither could be read.
    float entrance = bar ? bar->GetDuration() : 0.0f;
    if (!gc || age < (entrance < kMessageEntranceLimit ? entrance : kMessageEntranceLimit)) {
        return;
    }
    String lines[kMaxLines];
    int32_t count = SplitLines(text, lines);
    int32_t height = count * BitmapFont::kLineHeight;
    // The shadow reaches one row below the text, and that row must stay above the board too.
    int32_t y = Clamp(box.top + (box.Height() - height) / 2, 0, kMessageBottom - height);
    for (int32_t i = 0; i < count; i++, y += BitmapFont::kLineHeight) {
        int32_t width = font->GetTextWidth(lines[i]);
        int32_t x = Clamp(box.left + (box.Width() - width) / 2, 0, kScreenWidth - width > 0 ? kScreenWidth - width : 0);
        shadow->DrawText(gc, x + 1, y + 1, lines[i]);
        font->DrawText(gc, x, y, lines[i]);
    }
}
