// Gf2DTest.cpp: back buffer creation, clearing, and presents into rotated, mirrored and doubled frame buffers.
#include <gtest/gtest.h>

#include <vector>

#include "GfxFixtures.h"
#include "gfx/Gf2D.h"
#include "gfx/GraphicsContext.h"
#include "platform/headless/HeadlessDisplay.h"

namespace {

// A made-up handle with no window behind it; it only has to be passed along consistently.
PlatWindow* const kWindow = reinterpret_cast<PlatWindow*>(0x1000);

// Each test gets a fresh fixture, so draw counts and layout start anew. The headless backend
// stands in for the platform, which lets tests choose a frame buffer layout and read back what was
// presented.
class Display : public ::testing::Test {
protected:
    Display() { PlatSetDisplayBackend(&backend); }
    // The backend is a member, so it must be detached before it is destroyed, or the next test
    // could meet a dangling pointer.
    ~Display() override { PlatSetDisplayBackend(nullptr); }

    // Opens the display as the application does, after laying out the frame buffer.
    void Open(int32_t w, int32_t h, int32_t xPitch, int32_t yPitch, int32_t doubled = 0)
    {
        // The layout comes first because Create sizes the back buffer from the drawing area, and
        // the properties can be fetched only once the display is open. Tests call this repeatedly
        // on one display, so Create also has to replace an earlier back buffer. A failed ASSERT
        // here leaves only this helper, not the calling test.
        ASSERT_TRUE(backend.SetLayout(w, h, xPitch, yPitch));
        ASSERT_TRUE(display.Create(kWindow, doubled));
        GXOpenDisplay(kWindow, GX_FULLSCREEN);
        display.SetDisplayProperties(GXGetDisplayProperties());
    }
    // Every back-buffer pixel gets a value naming its position.
    void Number()
    {
        Surface* b = display.GetBackBuffer();
        for (int32_t y = 0; y < b->Height(); ++y) {
            for (int32_t x = 0; x < b->Width(); ++x) {
                SetPixel(*b, x, y, Tag(x, y));
            }
        }
    }
    // Horizontal neighbours differ by 331 and vertical ones by 7, so shifted or transposed copies
    // are noticed. Values wrap at 16 bits: Tag(239, 0) is 79110 - 65536 = 13574.
    static uint16_t Tag(int32_t x, int32_t y) { return static_cast<uint16_t>(x * 331 + y * 7 + 1); }

    HeadlessDisplay backend;
    Gf2D display;
};

TEST_F(Display, BackBufferHasTheDrawingAreaSizeOrHalfOfIt)
{
    struct Case {
        int32_t w, h, doubled, backW, backH;
    };
    // Halving rounds down, so a width of 241 gives 120 back-buffer columns.
    const Case cases[] = {{240, 320, 0, 240, 320}, {240, 320, 1, 120, 160}, {241, 320, 1, 120, 160}, {480, 640, 1, 240, 320}};
    for (const Case& c : cases) {
        Open(c.w, c.h, 2, 2 * c.w, c.doubled);
        EXPECT_EQ(display.GetBackBuffer()->Width(), c.backW);
        EXPECT_EQ(display.GetBackBuffer()->Height(), c.backH);
        EXPECT_EQ(display.GetBackBuffer()->Pitch(), 2 * c.backW);
        EXPECT_NE(display.GetBackBuffer()->GetGC(), nullptr);
        EXPECT_TRUE(backend.IsOpen());
        // Doubling shrinks only the back buffer; the frame buffer keeps its full pitch.
        EXPECT_EQ(display.GetDisplayProperties().cbyPitch, 2 * c.w);
    }
    EXPECT_TRUE(display.Destroy());
    // The surface object outlives Destroy and is merely emptied, so the pointer may still be
    // asked.
    EXPECT_TRUE(display.GetBackBuffer()->IsEmpty());
}

TEST_F(Display, ClearLeavesEveryByteZero)
{
    Open(240, 320, 2, 480);
    // Filling with non-zero values first keeps the test from passing on a buffer that was zero
    // anyway.
    Number();
    EXPECT_TRUE(display.Clear());
    const Surface* b = display.GetBackBuffer();
    for (int32_t i = 0; i < b->Pitch() * b->Height(); ++i) {
        ASSERT_EQ(b->Pixels()[i], 0) << i;
    }
}

// Back-buffer pixel (x, y) lands at start + x * xPitch + y * yPitch, whatever the signs.
TEST_F(Display, PresentFollowsThePitchesOfAnyLayout)
{
    struct Case {
        const char* what;
        int32_t xPitch, yPitch;
    };
    // Pitches are in bytes. A 240-pixel row needs 480, so 512 leaves 32 bytes of padding. In the
    // rotated case a step right goes back 640 bytes, one column of 320 pixels, and a step down
    // moves 2. With a negative pitch, pixel (0, 0) is not at the lowest address.
    const Case cases[] = {
        {"straight rows", 2, 480},
        {"padded rows", 2, 512},
        {"rotated: rows become columns", -640, 2},
        {"rotated the other way", 640, -2},
        {"mirrored left to right", -2, 480},
        {"upside down", 2, -480},
        {"wide pixel steps", 4, 960},
    };
    for (const Case& c : cases) {
        Open(240, 320, c.xPitch, c.yPitch);
        Number();
        // The counter keeps running across the cases, so each Present is measured against its
        // value just before.
        int32_t begins = backend.BeginDrawCount();
        EXPECT_TRUE(display.Present());
        EXPECT_EQ(backend.BeginDrawCount(), begins + 1);
        EXPECT_EQ(backend.EndDrawCount(), backend.BeginDrawCount());
        for (int32_t y = 0; y < 320; ++y) {
            for (int32_t x = 0; x < 240; ++x) {
                ASSERT_EQ(backend.ReadPixel(x, y), Tag(x, y)) << c.what << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(backend.GuardsIntact()) << c.what;
        std::vector<uint16_t> screen(240 * 320);
        backend.ReadScreen(screen.data());  // what screenshots are taken from: top-down, whatever the layout
        EXPECT_EQ(screen[0], Tag(0, 0)) << c.what;
        EXPECT_EQ(screen[319 * 240 + 239], Tag(239, 319)) << c.what;
        // An off-diagonal point, since swapped axes would go unnoticed at (0, 0).
        EXPECT_EQ(screen[5 * 240 + 7], Tag(7, 5)) << c.what;
    }
}

TEST_F(Display, DoubleModeCoversTwoByTwoBlocks)
{
    struct Case {
        int32_t w, h, xPitch, yPitch;
    };
    const Case cases[] = {{480, 640, 2, 960}, {480, 640, -1280, 2}, {241, 321, 2, 482}, {241, 320, -2, -482}};
    for (const Case& c : cases) {
        Open(c.w, c.h, c.xPitch, c.yPitch, 1);
        Number();
        // The marker is written before Present, so pixels it leaves alone can be told from those
        // it covers. At width 241, 120 source columns cover x = 0 to 239 and column 240 keeps
        // 0xBEEF.
        backend.FillFrameBuffer(0xBEEF);
        display.Present();
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                // An odd last column or row has no back-buffer pixel behind it and keeps its old value.
                bool covered = x < (c.w & ~1) && y < (c.h & ~1);
                ASSERT_EQ(backend.ReadPixel(x, y), covered ? Tag(x / 2, y / 2) : 0xBEEF)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(backend.GuardsIntact());
    }
}

TEST_F(Display, MismatchedDrawingAreaNeverReadsOutsideTheBackBuffer)
{
    Open(100, 80, 2, 200);
    Number();
    ASSERT_TRUE(backend.SetLayout(160, 60, 2, 320));  // wider but shorter than the back buffer
    // Only the properties are refreshed; without another Create the back buffer stays 100 by 80.
    // Present must copy just the overlap, 100 columns by 60 rows, and leave columns 100 to 159
    // alone.
    display.SetDisplayProperties(GXGetDisplayProperties());
    backend.FillFrameBuffer(0xBEEF);
    display.Present();
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 160; ++x) {
            ASSERT_EQ(backend.ReadPixel(x, y), x < 100 ? Tag(x, y) : 0xBEEF) << x << "," << y;
        }
    }
    EXPECT_TRUE(backend.GuardsIntact());
}

TEST_F(Display, PresentWithoutAFrameBufferOrBackBufferIsSkipped)
{
    Open(240, 320, 2, 480);
    backend.SetGrantFrameBuffer(false);
    EXPECT_TRUE(display.Present());
    // A begin that grants no frame buffer must not be paired with an end; Present still reports
    // success.
    EXPECT_EQ(backend.EndDrawCount(), 0);

    Gf2D closed;
    EXPECT_TRUE(closed.Destroy());  // never created
    EXPECT_TRUE(closed.Present());
    EXPECT_TRUE(closed.Clear());
    EXPECT_TRUE(closed.FillRect(0, 0, 10, 10, Color(0xFFFFFF)));
}

TEST_F(Display, CreateFailuresAreLoggedAndLeaveTheDisplayClosed)
{
    ScratchFolder folder(true);
    PlatDateTime when = {2003, 1, 5, 9, 7, 3};
    // Fixing the clock makes both the log's file name and the "9:7:3" prefix predictable. It is
    // released before the log is read, which is why the date is passed explicitly.
    PlatSetFixedLocalTime(&when);
    backend.SetHasDeviceContext(false);
    EXPECT_FALSE(display.Create(kWindow, 0));
    backend.SetHasDeviceContext(true);
    backend.SetLayout(0, 0, 2, 2);
    EXPECT_TRUE(display.Create(kWindow, 0));  // an empty drawing area gives an empty back buffer
    PlatSetDisplayBackend(nullptr);
    EXPECT_FALSE(display.Create(kWindow, 0));  // no platform: no device context
    EXPECT_TRUE(display.GetBackBuffer()->IsEmpty());
    PlatSetFixedLocalTime(nullptr);
    // Three Create calls failed, succeeded and failed again, so exactly two lines are expected.
    EXPECT_EQ(TodaysLogOn(folder, when),
              "9:7:3\tError : GetDC failed at Gf2D::Create\n9:7:3\tError : GetDC failed at Gf2D::Create\n");
}

// A drawing area too large for any back buffer.
class HugeArea : public HeadlessDisplay {
public:
    // Create takes its size from this rectangle, so overriding it is enough to make the back
    // buffer fail without laying out a frame buffer.
    bool GetClientRect(PlatWindow*, PlatClientRect* out) override
    {
        *out = PlatClientRect{0, 0, 100000, 10};
        return true;
    }
};

TEST(DisplayFailure, BackBufferFailureLogsBothLines)
{
    ScratchFolder folder(true);
    PlatDateTime when = {2003, 1, 5, 9, 7, 3};
    PlatSetFixedLocalTime(&when);
    HugeArea backend;
    PlatSetDisplayBackend(&backend);
    Gf2D display;
    EXPECT_FALSE(display.Create(kWindow, 0));
    EXPECT_TRUE(display.GetBackBuffer()->IsEmpty());
    // The backend is a local object, so it is detached before leaving scope.
    PlatSetDisplayBackend(nullptr);
    PlatSetFixedLocalTime(nullptr);
    // The surface logs its own failure first, then Gf2D adds the line for the step that needed it.
    EXPECT_EQ(TodaysLogOn(folder, when),
              "9:7:3\tError : Create Bitmap failed at Surface::Create\n"
              "9:7:3\tError : Create back buffer failed at Gf2D::Create\n");
}

TEST_F(Display, DrawingGoesToTheBackBuffer)
{
    Open(240, 320, 2, 480);
    display.Clear();
    display.FillRect(10, 10, 12, 12, Color(0xFF0000));
    display.DrawLine(0, 0, 3, 0, Color(0x00FF00));
    display.DrawRect(20, 20, 22, 22, Color(0x0000FF));
    Surface stone;
    stone.Create(2, 2);
    SetPixel(stone, 0, 0, 0x1111);
    SetPixel(stone, 1, 0, 0x2222);
    SetPixel(stone, 0, 1, 0x3333);
    SetPixel(stone, 1, 1, 0x4444);
    // With both flags 0 the key and alpha are ignored and pixels are copied as they are.
    display.Blit(&stone, 30, 30, 0, Color(0), 0, 0.0f);
    display.BlitRegion(&stone, 1, 1, 1, 1, 40, 40, 0, Color(0), 0, 0.0f);
    // Nothing is presented; the results are read straight from the back buffer. The line stops
    // before its end point, so (3, 0) stays black, and (21, 21) is the untouched inside of the
    // outline. Both copies show 0x4444: the whole stone puts its pixel (1, 1) at (31, 31), and the
    // one-pixel region puts the same pixel at (40, 40).
    const Surface* b = display.GetBackBuffer();
    EXPECT_EQ(b->GetPixel(11, 11), 0xF800);
    EXPECT_EQ(b->GetPixel(2, 0), 0x07E0);
    EXPECT_EQ(b->GetPixel(3, 0), 0);
    EXPECT_EQ(b->GetPixel(21, 20), 0x001F);
    EXPECT_EQ(b->GetPixel(21, 21), 0);
    EXPECT_EQ(b->GetPixel(31, 31), 0x4444);
    EXPECT_EQ(b->GetPixel(40, 40), 0x4444);
}

}  // namespace
