// GeometryTest.cpp: pixel rounding, rectangle corners and 5-6-5 conversion.
#include <gtest/gtest.h>

#include <limits>

#include "core/Geometry.h"

TEST(Geometry, RoundToPixelHalvesAwayFromZero)
{
    // Floats just below 2^30 lie 64 apart, so 1073741700 is stored as 1073741696 and comes back as
    // that, still under the limit.
    struct Case {
        float v;
        int32_t pixel;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {0.49f, 0}, {-0.49f, 0}, {-0.5f, -1}, {0.0f, 0}, {22.5f, 23},
                 // Out of range (damaged sprite data): held at 2^30 either way, NaN at 0.
                 {1073741700.0f, 1073741696}, {-2.2518e15f, -(1 << 30)}, {3.0e38f, 1 << 30},
                 {std::numeric_limits<float>::infinity(), 1 << 30}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToPixel(c.v), c.pixel) << c.v;
    }
}

TEST(Geometry, RectFromCornersInAnyOrder)
{
    // The corners are sorted on each axis, and both edges belong to the rectangle: columns 2 to 5
    // make a width of 4.
    Rect r(5, 8, 2, 3);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_EQ(r.Width(), 4);
    EXPECT_EQ(r.Height(), 6);
    Rect one(7, 7, 7, 7);
    EXPECT_EQ(one.Width(), 1);
    EXPECT_EQ(one.Height(), 1);
    // A default rectangle still covers one pixel across, so a width of 0 cannot be used to
    // recognise it.
    Rect zero;
    EXPECT_EQ(zero.Width(), 1);
}

TEST(Geometry, ColourToRgb565)
{
    EXPECT_EQ(ToRgb565(Color(0xFFFFFF)), 0xFFFF);
    EXPECT_EQ(ToRgb565(Color(0xFFFF00)), 0xFFE0);
    EXPECT_EQ(ToRgb565(Color(0x000000)), 0);
    // Red and blue lose three bits and green two: 7 >> 3 and 3 >> 2 are both 0.
    EXPECT_EQ(ToRgb565(Color(0x070307)), 0);  // low bits are dropped, not rounded
    // Channels keep their low eight bits and are not clamped: 0x100 becomes 0x00 and 0x2AB becomes
    // 0xAB.
    EXPECT_EQ(Color(0x1FF, 0x100, 0x2AB), Color(0xFF00AB));
}

TEST(Geometry, VectorArithmetic)
{
    Vector2 a(1.0f, 2.0f), b(0.5f, 4.0f);
    Vector2 d = a - b;
    EXPECT_FLOAT_EQ(d.x, 0.5f);
    EXPECT_FLOAT_EQ(d.y, -2.0f);
    // Also covers the scalar on the left: the sum (1.5, 6) doubles to (3, 12).
    Vector2 s = 2.0f * (a + b);
    EXPECT_FLOAT_EQ(s.x, 3.0f);
    EXPECT_FLOAT_EQ(s.y, 12.0f);
}
