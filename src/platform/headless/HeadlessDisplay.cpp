// HeadlessDisplay.cpp: the in-memory frame buffer backend: any drawing area and pitches, guarded on both sides.
#include "platform/headless/HeadlessDisplay.h"

#include <cstring>
#include <new>

namespace {

// Keeps a frame buffer in one heap block between two guard areas, and lets a caller draw into it,
// read it back and check the guards. Setting a layout allocates the block and computes the offsets
// that drawing, reading and checking share. Negative pitches put pixel (0, 0) above the lowest
// byte, so drawing starts from that pixel's address, not from the start of the buffer.
const intptr_t kGuardBytes = 64;
const uint8_t kGuardValue = 0xA5;

intptr_t Abs(intptr_t v) { return v < 0 ? -v : v; }

void FreeMemory(uint8_t* memory)
{
    if (memory) {
        ::operator delete[](memory, std::align_val_t(64));
    }
}

}  // namespace

HeadlessDisplay::HeadlessDisplay()
    : memory(nullptr),
      memorySize(0),
      startOffset(0),
      lowOffset(0),
      highOffset(0),
      width(0),
      height(0),
      xPitch(0),
      yPitch(0),
      grantFrameBuffer(true),
      hasDeviceContext(true),
      open(false),
      beginCount(0),
      endCount(0),
      dcToken(0)
{
    // The memory pointer must already be null here, because setting a layout frees the previous
    // block.
    SetLayout(240, 320, 2, 480);
}

HeadlessDisplay::~HeadlessDisplay() { FreeMemory(memory); }

bool HeadlessDisplay::SetLayout(int32_t w, int32_t h, int32_t xp, int32_t yp)
{
    // Even pitches keep 16-bit pixels on even addresses. The limits hold each axis below 8192 *
    // 65536 = 2^29 bytes, so the sums below fit even a 32-bit offset.
    if (w < 0 || h < 0 || w > 8192 || h > 8192 || Abs(xp) < 2 || Abs(yp) < 2 || Abs(xp) > 65536 ||
        Abs(yp) > 65536 || (xp & 1) || (yp & 1)) {
        return false;
    }
    // The frame buffer spans from its lowest to its highest corner pixel, whatever the pitch signs.
    intptr_t lo = 0;
    intptr_t hi = 0;
    if (w > 0 && h > 0) {
        // Offsets grow linearly in x and y, so the extremes lie at corners. For 240 x 320 with
        // pitches 2 and -480 the corners are 0, 478, -153120 and -152642, so lo is -153120 and
        // pixel (0, 0) lands at 64 + 153120 = 153184.
        const intptr_t corners[4] = {0, static_cast<intptr_t>(w - 1) * xp, static_cast<intptr_t>(h - 1) * yp,
                                     static_cast<intptr_t>(w - 1) * xp + static_cast<intptr_t>(h - 1) * yp};
        for (intptr_t c : corners) {
            lo = c < lo ? c : lo;
            hi = c > hi ? c : hi;
        }
        // The highest corner is where its pixel begins; two more bytes take in the whole pixel.
        hi += 2;
    }
    intptr_t size = kGuardBytes + (hi - lo) + kGuardBytes;
    // The frame buffer starts on a cache line, as a device's does (the guard is a whole line).
    uint8_t* fresh = static_cast<uint8_t*>(::operator new[](size, std::align_val_t(64), std::nothrow));
    if (!fresh) {
        return false;
    }
    // The old block goes only once the new one exists, so a failed call keeps the former layout.
    // After success, pointers from an earlier BeginDraw are dead.
    FreeMemory(memory);
    memory = fresh;
    memorySize = size;
    lowOffset = kGuardBytes;
    highOffset = kGuardBytes + (hi - lo);
    startOffset = kGuardBytes - lo;
    width = w;
    height = h;
    xPitch = xp;
    yPitch = yp;
    std::memset(memory, kGuardValue, static_cast<size_t>(memorySize));
    std::memset(memory + lowOffset, 0, static_cast<size_t>(highOffset - lowOffset));
    return true;
}

void HeadlessDisplay::FillFrameBuffer(uint16_t pixel)
{
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            std::memcpy(memory + startOffset + Offset(x, y), &pixel, 2);
        }
    }
}

uint16_t HeadlessDisplay::ReadPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    uint16_t pixel;
    std::memcpy(&pixel, memory + startOffset + Offset(x, y), 2);
    return pixel;
}

// Rows are written without gaps, so the same picture gives the same output under different
// pitches.
void HeadlessDisplay::ReadScreen(uint16_t* out) const
{
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            *out++ = ReadPixel(x, y);
        }
    }
}

bool HeadlessDisplay::GuardsIntact() const
{
    for (intptr_t i = 0; i < memorySize; ++i) {
        // Covers only the bytes outside the frame buffer. Gaps between rows are not checked: a y
        // pitch of 500 with 240 pixels at pitch 2 leaves 20 such bytes per row.
        if ((i < lowOffset || i >= highOffset) && memory[i] != kGuardValue) {
            return false;
        }
    }
    return true;
}

int HeadlessDisplay::OpenDisplay(PlatWindow*, uint32_t)
{
    open = true;
    return 1;
}

int HeadlessDisplay::CloseDisplay()
{
    open = false;
    return 1;
}

GXDisplayProperties HeadlessDisplay::GetDisplayProperties()
{
    return GXDisplayProperties{static_cast<uint32_t>(width), static_cast<uint32_t>(height), xPitch, yPitch, 16, 0};
}

void* HeadlessDisplay::BeginDraw()
{
    if (!grantFrameBuffer) {
        return nullptr;
    }
    // A refused draw is not counted, so this is the number of frame buffers granted.
    ++beginCount;
    return memory + startOffset;
}

int HeadlessDisplay::EndDraw()
{
    ++endCount;
    return 1;
}

PlatDC* HeadlessDisplay::GetDC(PlatWindow*)
{
    return hasDeviceContext ? reinterpret_cast<PlatDC*>(&dcToken) : nullptr;
}

void HeadlessDisplay::ReleaseDC(PlatWindow*, PlatDC*) {}

bool HeadlessDisplay::GetClientRect(PlatWindow*, PlatClientRect* out)
{
    out->left = 0;
    out->top = 0;
    out->right = width;
    out->bottom = height;
    return true;
}
