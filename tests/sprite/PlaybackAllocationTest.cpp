// PlaybackAllocationTest.cpp: drawing, bounds and hit tests of a loaded animation allocate nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SpriteFixtures.h"
#include "gfx/Gf2D.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/SpriteAnimation.h"

namespace {
// Gates the count: the replaced operators below add to allocations only while this is true, so
// loading, fixtures and the test framework's own work stay out of it.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation of this test program while a test asks for it. The sanitizers bring their
// own allocator, so there the count is left to the normal build.
#if !defined(__SANITIZE_ADDRESS__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (counting.load()) {
        allocations++;
    }
    // malloc(0) may return null, but operator new must return a usable pointer, so an empty
    // request asks for one byte.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
// Forwards to the single-object form, so an array allocation is counted once, not twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting.load()) {
        allocations++;
    }
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The memory came from malloc in the operators above, so every replaced delete has to give it back
// with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#define VM_COUNTS_ALLOCATIONS 1
#endif

TEST(Playback, DrawBoundsAndHitTestsAllocateNothing)
{
#if !defined(VM_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are counted in the build without sanitizers";
#endif
    fixtures::SpriteFolder folder;
    folder.WriteBitmap("Data/pic.bmp", fixtures::Bmp(2, 1, {0xF800, 0x001F}));
    // This layer has interpolated position and alpha tracks and the next one a region, so the
    // calls below have to work out values between keys as well as read them.
    spritewriter::Layer moving = fixtures::StillLayer(fixtures::Pic("Data\\pic.bmp", true, 0xFF0000), 0, 0);
    moving.AddPosition(1.0f, 50.0f, 20.0f).AddAlpha(0.0f, 0.0f).AddAlpha(1.0f, 1.0f);
    moving.interpolatePositions = moving.interpolateAlphas = moving.loopPositions = true;
    spritewriter::Layer still = fixtures::StillLayer(fixtures::PicRegion("Data\\pic.bmp", 1, 0, 1, 0), 5, 5);

    HeadlessDisplay screen;
    PlatSetDisplayBackend(&screen);
    Gf2D display;
    ASSERT_TRUE(display.Create(nullptr, 0));
    SurfaceCache cache;
    SpriteCollection collection;
    collection.SetOwner(&cache);
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(fixtures::OneAnimation({moving, still}))));
    SpriteAnimation* animation = collection.GetAnimation("S", "A");
    ASSERT_NE(animation, nullptr);

    counting = true;
    int32_t hits = 0;
    // t runs from 0 to 99 x 0.037 = 3.663, past the one-second position track several times, so
    // looping is covered too.
    for (int i = 0; i < 100; i++) {
        float t = 0.037f * static_cast<float>(i);
        Rect box;
        animation->Draw(&display, Vector2(10.0f, 10.0f), t);
        animation->GetBounds(t, &box);
        // The origin (10, 10) plus the still layer's (5, 5) is the tested point (15, 15). The hits
        // are summed here and checked later, which proves the loop met real pixels.
        hits += animation->HitTest(Vector2(15.0f, 15.0f), Vector2(10.0f, 10.0f), t, 0) >= 0 ? 1 : 0;
        animation->GetDuration();
    }
    // Must go off before the checks, because a failing EXPECT builds its message with allocations
    // of its own.
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(hits, 0);
    display.Destroy();
    PlatSetDisplayBackend(nullptr);
}
