// SpritePicture.cpp: binding a picture to its cached bitmap, drawing it, hit-testing it, reading its record.
#include "sprite/SpritePicture.h"

#include <new>

#include "core/Log.h"
#include "sprite/BitmapStore.h"
#include "gfx/Gf2D.h"
#include "gfx/Surface.h"
#include "sprite/BitmapHandle.h"
#include "sprite/SpriteRecordReader.h"

namespace {

// A collection names bitmaps relative to the program folder; one that is absolute or climbs above
// that folder would make a hand-made file read files elsewhere, so it is treated as missing.
bool IsInsideProgramFolder(const char* s)
{
    // The test for an empty text comes before s[1] is read, so a name of length 0 is never read
    // past its terminator.
    if (s[0] == '\\' || s[0] == '/' || (s[0] != '\0' && s[1] == ':')) {
        return false;
    }
    // Counts how many folders below the program folder the path has reached. "a\..\b.bmp" goes 1,
    // 0, 1 and is accepted; "a\..\..\b.bmp" goes 1, 0, -1 and is refused at the second "..", even
    // if later parts would climb down again.
    int32_t depth = 0;
    while (*s != '\0') {
        const char* end = s;
        while (*end != '\0' && *end != '\\' && *end != '/') {
            end++;
        }
        int32_t length = static_cast<int32_t>(end - s);
        if (length == 2 && s[0] == '.' && s[1] == '.') {
            if (--depth < 0) {
                return false;
            }
        } else if (length > 0 && !(length == 1 && s[0] == '.')) {
            // Empty parts and "." do not count, since they descend nowhere: otherwise "a\\..\.."
            // would gain a level from its doubled separator and pass.
            depth++;
        }
        s = *end != '\0' ? end + 1 : end;
    }
    return true;
}

}  // namespace

SpritePicture::SpritePicture() : bitmap(nullptr), keyed(0), region(nullptr), owner(nullptr) {}

SpritePicture::~SpritePicture()
{
    Release();
}

bool SpritePicture::SetOwner(BitmapStore* cache)
{
    if (cache == nullptr) {
        return false;
    }
    if (owner != nullptr) {
        return true;
    }
    owner = cache;
    // A handle that already holds a bitmap is left as it is; only an idle one is bound to the new
    // cache.
    if (bitmap != nullptr && !bitmap->IsHolding()) {
        bitmap->Bind(cache);
    }
    return true;
}

void SpritePicture::Release()
{
    // Also the common failure path of this class, so it must work on a half-built picture. The
    // owner is kept, which lets the same picture read another record.
    if (bitmap != nullptr) {
        bitmap->Release();
        delete bitmap;
        bitmap = nullptr;
    }
    key = Color();
    keyed = 0;
    if (!name.IsEmpty()) {
        name.Clear();
    }
    delete region;
    region = nullptr;
}

// Expects the name to be set and no handle to exist, because the pointer is overwritten. On
// failure the name is gone as well.
bool SpritePicture::AcquireImage()
{
    bitmap = new (std::nothrow) BitmapHandle();
    if (bitmap == nullptr) {
        Release();
        return false;
    }
    bitmap->Bind(owner);
    if (!bitmap->Acquire(name)) {
        Release();
        return false;
    }
    return true;
}

Surface* SpritePicture::GetSurface() const
{
    return bitmap != nullptr ? bitmap->GetSurface() : nullptr;
}

bool SpritePicture::SetRegion(const Rect& area)
{
    Surface* surface = GetSurface();
    if (surface == nullptr) {
        return false;
    }
    Rect cut;
    // Edges are inclusive: on a bitmap 64 wide, an area from 50 to 80 is cut to 50..63, while one
    // from 70 to 80 ends up with left 70 beyond right 63 and counts as a miss.
    cut.left = area.left > 0 ? area.left : 0;
    cut.top = area.top > 0 ? area.top : 0;
    cut.right = area.right < surface->Width() - 1 ? area.right : surface->Width() - 1;
    cut.bottom = area.bottom < surface->Height() - 1 ? area.bottom : surface->Height() - 1;
    if (cut.left > cut.right || cut.top > cut.bottom) {
        Release();
        return false;
    }
    if (region == nullptr) {
        region = new (std::nothrow) Rect();
        // Without a region the picture would stand for the whole bitmap, so the image is dropped
        // instead.
        if (region == nullptr) {
            Release();
            return false;
        }
    }
    *region = cut;
    return true;
}

bool SpritePicture::GetSize(int32_t* width, int32_t* height) const
{
    *width = 0;
    *height = 0;
    Surface* surface = GetSurface();
    if (surface == nullptr) {
        return false;
    }
    *width = region != nullptr ? region->Width() : surface->Width();
    *height = region != nullptr ? region->Height() : surface->Height();
    return true;
}

bool SpritePicture::Draw(Gf2D* display, const Vector2& position, int32_t alphaFlag, float alpha) const
{
    Surface* surface = GetSurface();
    if (surface == nullptr || display == nullptr) {
        return false;
    }
    int32_t x = RoundToPixel(position.x);
    int32_t y = RoundToPixel(position.y);
    if (region != nullptr) {
        return display->BlitRegion(surface, region->left, region->top, region->Width(), region->Height(), x, y,
                                   keyed, key, alphaFlag, alpha);
    }
    return display->Blit(surface, x, y, keyed, key, alphaFlag, alpha);
}

bool SpritePicture::HitTest(const Vector2& local, int32_t mode) const
{
    if (mode < 0 || mode > 2) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!GetSize(&width, &height)) {
        return false;
    }
    int32_t x = RoundToPixel(local.x);
    int32_t y = RoundToPixel(local.y);
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return false;
    }
    // Mode 2 goes on to the pixel comparison even when the picture is not keyed.
    if (mode == 1 || (mode == 0 && !keyed)) {
        return true;
    }
    // Local coordinates start at the region's corner: with region left 32, local x 5 looks at
    // bitmap column 37.
    int32_t sx = region != nullptr ? x + region->left : x;
    int32_t sy = region != nullptr ? y + region->top : y;
    // The key is reduced to 16 bits for the comparison, so colours that differ only in the bits
    // lost there count as equal.
    return GetSurface()->GetPixel(sx, sy) != ToRgb565(key);
}

bool SpritePicture::ReadFromStream(SpriteRecordReader& reader)
{
    Release();
    const char* stored = nullptr;
    const char* fullPath = nullptr;
    if (!reader.ReadText(&stored, &fullPath)) {
        return false;
    }
    // The full path is built once, straight into the name the picture keeps.
    bool loaded = IsInsideProgramFolder(stored);
    // A refused or unloadable bitmap does not end the reading: the rest of the record must still
    // be consumed, or the next record would start in the middle of this one.
    if (loaded) {
        name.Assign(fullPath);
        loaded = AcquireImage();
    }
    int32_t keyValue = 0;
    int32_t keyedFlag = 0;
    int32_t regionFlag = 0;
    Rect area;
    // Results need no check here, since a failed reader stays failed and is asked once after the
    // last value.
    reader.ReadInt(&keyValue);
    reader.ReadInt(&keyedFlag);
    reader.ReadInt(&regionFlag);
    // The four edges are in the record only when the flag is exactly 1.
    if (regionFlag == 1) {
        reader.ReadInt(&area.left);
        reader.ReadInt(&area.top);
        reader.ReadInt(&area.right);
        reader.ReadInt(&area.bottom);
    }
    if (reader.Failed()) {
        Release();
        return false;
    }
    if (!loaded) {
        // Logs the stored text because the name is already empty after a failed acquire; it is
        // still valid, as only integers were read since.
        WriteLog(String("Error : Can't load bmp in SpritePicture::ReadFromStream:") + stored);
        Release();
        // The reader is not marked failed, so ReadRecordList keeps this empty picture and the key
        // count still matches the times.
        return false;
    }
    SetKey(Color(static_cast<uint32_t>(keyValue)), keyedFlag);
    // A bitmap already cached as failed has no pixels to cut a region from: nothing to check or log.
    if (regionFlag != 1 || GetSurface() == nullptr) {
        return true;
    }
    bool kept = SetRegion(area);
    // When nothing was kept the region is null, so that test must come first. A region that was
    // merely cut is logged too, but stays in use and returns true.
    if (!kept || region->left != area.left || region->top != area.top || region->right != area.right ||
        region->bottom != area.bottom) {
        WriteLog(String("Error : Region outside bitmap in SpritePicture::ReadFromStream:") + stored);
    }
    return kept;
}
