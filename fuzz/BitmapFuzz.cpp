// BitmapFuzz.cpp: fuzz target for the bitmap loader (standard and packed forms) and what draws loaded bitmaps.
//
// The input is a bitmap file. A bitmap that loads must have the sizes its pixel memory was made for;
// it is then copied onto a back buffer the ways sprites, pages and the logo copy theirs, and used as
// the strip of a font, since a small or odd strip must not lead the text drawing outside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "gfx/BitmapFont.h"
#include "gfx/GraphicsContext.h"
#include "gfx/Surface.h"

namespace {

volatile uint32_t sink;  // keeps the touching reads below from being optimised away

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_bitmap: %s\n", what);
        std::abort();
    }
}

void CheckShape(const Surface& s)
{
    Check(s.Width() > 0 && s.Height() > 0, "a loaded bitmap has no pixels");
    Check(s.Pitch() == ((2 * s.Width() + 3) & ~3), "a loaded bitmap's pitch is not 2 x width rounded to 4");
    // Touch the first and last byte of every row: the sanitizer sees any memory shorter than the sizes.
    uint32_t sum = 0;
    for (int32_t y = 0; y < s.Height(); ++y) {
        const uint8_t* row = s.Pixels() + static_cast<intptr_t>(s.Pitch()) * y;
        sum += row[0] + row[s.Pitch() - 1];
    }
    sink = sum + s.GetPixel(s.Width() - 1, 0) + s.GetPixel(0, s.Height() - 1);
}

void DrawEveryWay(Surface* target, const Surface& picture, const BitmapFont& font)
{
    GraphicsContext* gc = target->GetGC();
    int32_t w = picture.Width();
    int32_t h = picture.Height();
    gc->Blit(&picture, 0, 0, 0, Color(0), 0, 1.0f);
    gc->Blit(&picture, -w / 2, -h / 2, 1, Color(0xFF00FF), 0, 1.0f);
    gc->Blit(&picture, target->Width() - w / 3, target->Height() - h / 3, 1, Color(0), 1, 0.5f);
    gc->BlitRegion(&picture, w / 2, h / 2, w, h, 7, 9, 0, Color(0), 1, 0.25f);
    gc->BlitRegion(&picture, -3, -3, 8, 8, -4, 300, 1, Color(0xFFFFFF), 0, 1.0f);
    font.DrawText(gc, 2, 2, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
    font.DrawText(gc, 200, 310, "Score :     123456\r\nQTX");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Surface* target = nullptr;
    if (!target) {
        target = new Surface;
        Check(target->Create(240, 320) && target->CreateGC(), "no back buffer");
    }
    fuzz::WriteScratchFile("Data/pic.bmp", data, size);
    String path = fuzz::GamePath("Data/pic.bmp");
    Surface picture;
    if (!picture.LoadFromBmp(path)) {
        Check(picture.IsEmpty() && picture.Width() == 0 && picture.Height() == 0 && picture.Pitch() == 0,
              "a refused bitmap left pixels or sizes behind");
        return 0;
    }
    CheckShape(picture);
    BitmapFont font;
    Check(font.Load(path, Color(0x000000)), "a bitmap that loaded once did not load as a font strip");
    DrawEveryWay(target, picture, font);
    return 0;
}
