// ScreenConvert.cpp: 5-6-5 to the window's format by two byte tables, whole-number scaling by repeats.
#include "platform/sdl/ScreenConvert.h"

#include <cstring>

// Vector steps where the compiler has SSE2, unless a build asks for the plain forms throughout.
#if defined(__SSE2__) && !defined(VM_PLAIN_KERNELS)
#define USE_SSE2 1
#include <emmintrin.h>
#endif

namespace {

uint32_t Channel(uint32_t value8, int32_t shift, int32_t loss) { return (value8 >> loss) << shift; }

// 5 and 6 bits widened to 8 by repeating the top bits.
uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

void StorePixel(uint8_t* at, uint32_t value, int32_t bytes)
{
    if (bytes == 4) {
        std::memcpy(at, &value, 4);
    } else {
        uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, 2);
    }
}

uint32_t Convert(const PixelTable& t, uint16_t p) { return t.high[p >> 8] | t.low[p & 0xFF]; }

#ifdef USE_SSE2
// Eight pixels' 8-bit channels as 16-bit lanes, each field widened by repeating its top bits.
__m128i Widened(__m128i p, int32_t shift, int32_t bits)
{
    __m128i field = _mm_and_si128(_mm_srl_epi16(p, _mm_cvtsi32_si128(shift)), _mm_set1_epi16((1 << bits) - 1));
    return _mm_or_si128(_mm_sll_epi16(field, _mm_cvtsi32_si128(8 - bits)),
                        _mm_srl_epi16(field, _mm_cvtsi32_si128(2 * bits - 8)));
}

// Rows of 8-bit channels with red and blue at bits 16 and 0 (or 0 and 16), green at 8: eight pixels a
// step in vectors, the rest by the table. False for any other layout or scale.
bool WidenRowVectors(uint32_t* out, const uint16_t* in, int32_t w, int32_t scale, const PixelTable& t)
{
    bool rgb = t.layout == PixelTable::kRgb;
    if ((!rgb && t.layout != PixelTable::kBgr) || (scale != 1 && scale != 2)) {
        return false;
    }
    const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(t.high[0] >> 16));
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        __m128i r = Widened(p, 11, 5);
        __m128i g = Widened(p, 5, 6);
        __m128i b = Widened(p, 0, 5);
        __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), rgb ? b : r);      // bytes 0 and 1
        __m128i high = _mm_or_si128(rgb ? r : b, alpha);                     // bytes 2 and 3
        __m128i first = _mm_unpacklo_epi16(low, high);
        __m128i second = _mm_unpackhi_epi16(low, high);
        __m128i* o = reinterpret_cast<__m128i*>(out + scale * x);
        if (scale == 1) {
            _mm_storeu_si128(o, first);
            _mm_storeu_si128(o + 1, second);
        } else {
            _mm_storeu_si128(o, _mm_unpacklo_epi32(first, first));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi32(first, first));
            _mm_storeu_si128(o + 2, _mm_unpacklo_epi32(second, second));
            _mm_storeu_si128(o + 3, _mm_unpackhi_epi32(second, second));
        }
    }
    for (; x < w; ++x) {
        uint32_t v = Convert(t, in[x]);
        for (int32_t k = 0; k < scale; ++k) {
            out[scale * x + k] = v;
        }
    }
    return true;
}
#endif

// One frame row into one output row of `scale` pixels per frame pixel, 4 bytes a pixel.
void WidenRow32(uint32_t* out, const uint16_t* in, int32_t w, int32_t scale, const PixelTable& t)
{
#ifdef USE_SSE2
    if (WidenRowVectors(out, in, w, scale, t)) {
        return;
    }
#endif
    if (scale == 1) {
        for (int32_t x = 0; x < w; ++x) {
            out[x] = Convert(t, in[x]);
        }
    } else if (scale == 2) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t v = Convert(t, in[x]);
            out[2 * x] = v;
            out[2 * x + 1] = v;
        }
    } else {
        for (int32_t x = 0; x < w; ++x, out += scale) {
            uint32_t v = Convert(t, in[x]);
            for (int32_t k = 0; k < scale; ++k) {
                out[k] = v;
            }
        }
    }
}

void WidenRow(uint8_t* out, const uint16_t* in, int32_t w, int32_t scale, const PixelTable& t)
{
    if (t.bytesPerPixel == 4 && (reinterpret_cast<uintptr_t>(out) & 3) == 0) {
        WidenRow32(reinterpret_cast<uint32_t*>(out), in, w, scale, t);
        return;
    }
    for (int32_t x = 0; x < w; ++x) {
        uint32_t v = Convert(t, in[x]);
        for (int32_t k = 0; k < scale; ++k, out += t.bytesPerPixel) {
            StorePixel(out, v, t.bytesPerPixel);
        }
    }
}

void FillPixels(uint8_t* out, int32_t count, uint32_t value, int32_t bytes)
{
    for (int32_t i = 0; i < count; ++i, out += bytes) {
        StorePixel(out, value, bytes);
    }
}

// The bars: whole rows above and below the view, and the columns beside it on the view's rows.
void FillBars(const PixelTable& t, uint8_t* out, intptr_t pitch, int32_t outW, int32_t outH, const ScreenView& v)
{
    uint32_t black = Convert(t, 0);
    int32_t bytes = t.bytesPerPixel;
    for (int32_t y = 0; y < outH; ++y) {
        uint8_t* row = out + y * pitch;
        if (y < v.y || y >= v.y + v.height) {
            FillPixels(row, outW, black, bytes);
            continue;
        }
        FillPixels(row, v.x, black, bytes);
        FillPixels(row + (v.x + v.width) * bytes, outW - v.x - v.width, black, bytes);
    }
}

}  // namespace

bool MakePixelTable(const WindowFormat& f, PixelTable* t)
{
    if (f.bytesPerPixel != 2 && f.bytesPerPixel != 4) {
        return false;
    }
    t->bytesPerPixel = f.bytesPerPixel;
    bool eightBits = f.bytesPerPixel == 4 && f.redLoss == 0 && f.greenLoss == 0 && f.blueLoss == 0 &&
                     f.greenShift == 8 && (f.alphaMask == 0 || f.alphaMask == 0xFF000000u);
    t->layout = !eightBits                                      ? PixelTable::kOther
                : f.redShift == 16 && f.blueShift == 0 ? PixelTable::kRgb
                : f.redShift == 0 && f.blueShift == 16 ? PixelTable::kBgr
                                                       : PixelTable::kOther;
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // High byte: red's 5 bits and green's top 3; low byte: green's low 3 and blue's 5.
        uint32_t red = Widen5(byte >> 3);
        uint32_t greenTop = Widen6((byte & 7) << 3);
        uint32_t greenLow = (byte >> 5) << 2;
        uint32_t blue = Widen5(byte & 0x1F);
        t->high[byte] = Channel(red, f.redShift, f.redLoss) | Channel(greenTop, f.greenShift, f.greenLoss) | f.alphaMask;
        t->low[byte] = Channel(greenLow, f.greenShift, f.greenLoss) | Channel(blue, f.blueShift, f.blueLoss);
    }
    return true;
}

void ScaleFrame(const uint16_t* frame, int32_t w, int32_t h, const PixelTable& t, uint8_t* out, intptr_t pitch,
                int32_t outW, int32_t outH, const ScreenView& v)
{
    if (w <= 0 || h <= 0 || v.width <= 0 || v.height <= 0 || v.x < 0 || v.y < 0 || v.x + v.width > outW ||
        v.y + v.height > outH) {
        return;
    }
    FillBars(t, out, pitch, outW, outH, v);
    int32_t bytes = t.bytesPerPixel;
    int32_t scale = v.width / w;
    if (scale >= 1 && v.width == w * scale && v.height == h * scale) {
        size_t rowBytes = static_cast<size_t>(v.width) * bytes;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* first = out + (v.y + y * scale) * pitch + v.x * bytes;
            WidenRow(first, frame + y * w, w, scale, t);
            for (int32_t k = 1; k < scale; ++k) {
                std::memcpy(first + k * pitch, first, rowBytes);
            }
        }
        return;
    }
    for (int32_t y = 0; y < v.height; ++y) {
        const uint16_t* in = frame + static_cast<int64_t>(y) * h / v.height * w;
        uint8_t* row = out + (v.y + y) * pitch + v.x * bytes;
        for (int32_t x = 0; x < v.width; ++x, row += bytes) {
            StorePixel(row, Convert(t, in[static_cast<int64_t>(x) * w / v.width]), bytes);
        }
    }
}
