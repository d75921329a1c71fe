// Geometry.h: integer point, float vector, inclusive rectangle and 0x00RRGGBB colour values.
#pragma once

#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}
};

// Positions in pixels as 32-bit floats; fractions survive until drawing.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
    Vector2() = default;
    Vector2(float vx, float vy) : x(vx), y(vy) {}
    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 operator*(const Vector2& v, float s) { return Vector2(v.x * s, v.y * s); }
inline Vector2 operator*(float s, const Vector2& v) { return Vector2(s * v.x, s * v.y); }

// All four edges inclusive: width = right - left + 1.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    Rect() = default;
    Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Set(x1, y1, x2, y2); }
    void Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2)  // corners in any order
    {
        left = x1 < x2 ? x1 : x2;
        top = y1 < y2 ? y1 : y2;
        right = x1 < x2 ? x2 : x1;
        bottom = y1 < y2 ? y2 : y1;
    }
    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
    bool Contains(int32_t x, int32_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

struct Color {
    uint32_t value = 0;  // 0x00RRGGBB
    Color() = default;
    explicit Color(uint32_t v) : value(v) {}
    Color(uint32_t r, uint32_t g, uint32_t b) : value(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF)) {}
    uint32_t Red() const { return (value >> 16) & 0xFF; }
    uint32_t Green() const { return (value >> 8) & 0xFF; }
    uint32_t Blue() const { return value & 0xFF; }
    bool operator==(const Color& o) const { return value == o.value; }
    bool operator!=(const Color& o) const { return value != o.value; }
};

// The 5-6-5 pixel of a colour; low bits are dropped, never rounded.
inline uint16_t ToRgb565(Color c)
{
    return static_cast<uint16_t>(((c.Red() & 0xF8) << 8) | ((c.Green() & 0xFC) << 3) | (c.Blue() >> 3));
}

// Nearest pixel, halves away from zero. A position from damaged sprite data stops at 2^30 pixels
// either way and NaN gives 0: the conversion stays defined and later pixel sums cannot overflow.
inline int32_t RoundToPixel(float v)
{
    const float kFar = 1073741824.0f;
    if (!(v > -kFar && v < kFar)) {
        return v >= kFar ? (1 << 30) : (v <= -kFar ? -(1 << 30) : 0);
    }
    return v > 0.0f ? static_cast<int32_t>(v + 0.5f) : static_cast<int32_t>(v - 0.5f);
}
