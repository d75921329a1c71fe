// SpriteCollectionFuzz.cpp: fuzz target for the sprite collection file, with two tiny bitmaps beside it.
//
// The input is "Data\std.gan". The folder also holds "Data\a.bmp" (4 x 3, standard) and "Data\b.bmp"
// (1 x 1), which the dictionary names, so pictures bind real bitmaps through the surface cache. A
// collection that loads is played back the way scenes play theirs: every animation drawn, measured
// and hit-tested at a few times, including its own duration.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/SurfaceCache.h"
#include "gfx/Surface.h"
#include "gfx/Gf2D.h"
#include "platform/Display.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteCollection.h"

namespace {

const int32_t kMostAnimationsPlayed = 64;

struct Stage {
    HeadlessDisplay screen;
    Gf2D display;

    Stage()
    {
        fuzz::WriteScratchFile("Data/a.bmp", fuzz::SolidBitmap(4, 3, 0xF800));
        fuzz::WriteScratchFile("Data/b.bmp", fuzz::SolidBitmap(1, 1, 0x07E0));
        PlatSetDisplayBackend(&screen);
        if (!display.Create(reinterpret_cast<PlatWindow*>(&screen), 0)) {
            std::fprintf(stderr, "fuzz_sprites: no display\n");
            std::abort();
        }
    }
};

void Play(Gf2D* display, const SpriteAnimation* animation)
{
    float duration = animation->GetDuration();
    const float times[] = {0.0f, 0.25f, 1.0f, 3.5f, 60.0f, std::isfinite(duration) ? duration : 0.0f, -1.0f};
    for (float t : times) {
        Rect box;
        animation->Draw(display, Vector2(10.0f, 20.0f), t);
        animation->Draw(display, Vector2(-300.0f, 400.0f), t);
        animation->GetBounds(t, &box);
        animation->HitTest(Vector2(12.0f, 22.0f), Vector2(10.0f, 20.0f), t, 0);
        animation->HitTest(Vector2(12.0f, 22.0f), Vector2(10.0f, 20.0f), t, 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage* stage = new Stage;
    static const String path = fuzz::GamePath("Data/std.gan");
    fuzz::WriteScratchFile("Data/std.gan", data, size);
    SurfaceCache cache;
    {
        SpriteCollection collection;
        collection.SetOwner(&cache);
        if (collection.LoadFromFile(path)) {
            int32_t played = 0;
            for (int32_t i = 0; i < collection.GetSpriteCount(); ++i) {
                Sprite* sprite = collection.GetSprite(i);
                for (int32_t a = 0; sprite && a < sprite->GetAnimationCount() && played < kMostAnimationsPlayed; ++a) {
                    Play(&stage->display, sprite->GetAnimationAt(a));
                    ++played;
                    // Lookups by name go through the sorted index; every stored name must find its animation.
                    if (sprite->GetAnimation(sprite->GetAnimationName(a)) == nullptr) {
                        std::fprintf(stderr, "fuzz_sprites: an animation is not found by its own name\n");
                        std::abort();
                    }
                }
            }
        } else if (collection.GetSpriteCount() != 0) {
            std::fprintf(stderr, "fuzz_sprites: a refused collection kept sprites\n");
            std::abort();
        }
    }
    // Every picture gave its bitmap back when the collection went; only failed loads stay cached.
    for (int32_t i = 0; i < cache.GetCount(); ++i) {
        if (!cache.GetRecordAt(i)->surface->IsEmpty()) {
            std::fprintf(stderr, "fuzz_sprites: a loaded bitmap is still cached after the collection was destroyed\n");
            std::abort();
        }
    }
    return 0;
}
