// SpriteModelTest.cpp: key lookup, layer order in drawing and hit tests, pixel hit tests, bounds, owners.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SpriteFixtures.h"
#include "gfx/Gf2D.h"
#include "platform/headless/HeadlessDisplay.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteObj.h"
#include "sprite/SpritePicture.h"

using fixtures::Pic;
using fixtures::StillLayer;
using spritewriter::Layer;

namespace {

// Pure 5-6-5 values: red is bits 11 to 15, green bits 5 to 10, blue bits 0 to 4. The opacity test
// relies on this layout when it masks and shifts a blended pixel.
const uint16_t kRed = 0xF800;
const uint16_t kGreen = 0x07E0;
const uint16_t kBlue = 0x001F;

// A program folder with a few bitmaps, a cache, a display with a back buffer and a loaded collection.
class SpriteModelTest : public ::testing::Test {
protected:
    // The backend goes in before the display is created. A failed ASSERT here returns at once, so
    // the clear and the owner are skipped; gtest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        folder.WriteBitmap("Data/red.bmp", fixtures::SolidBmp(4, 4, kRed));
        folder.WriteBitmap("Data/green.bmp", fixtures::SolidBmp(4, 4, kGreen));
        // Red (the key) on the left, blue on the right, then red and blue again.
        folder.WriteBitmap("Data/keyed.bmp", fixtures::Bmp(4, 1, {kRed, kBlue, kRed, kBlue}));
        PlatSetDisplayBackend(&screen);
        ASSERT_TRUE(display.Create(nullptr, 0));
        display.Clear();
        // The owner has to be in place before a load, because pictures bind their bitmaps through
        // it; the orphan collection in the last test shows a load without one.
        collection.SetOwner(&cache);
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: sprites go while the cache and display still exist,
        // and the display goes while its backend is still installed. The backend pointer is reset
        // last, since `screen` dies with the fixture and must not stay registered for the next
        // test.
        collection.Clear();
        display.Destroy();
        PlatSetDisplayBackend(nullptr);
    }
    // Loads the collection and returns the first layer of animation "A" of sprite "S".
    SpriteAnimation* Load(const std::vector<Layer>& layers)
    {
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded and the lookup still runs. Repeated calls overwrite the same Data/test.gan.
        EXPECT_TRUE(collection.LoadFromFile(folder.WriteCollection(fixtures::OneAnimation(layers))));
        return collection.GetAnimation("S", "A");
    }
    // Load hands back the whole animation; this takes its layer 0.
    SpriteObj* LoadLayer(const Layer& layer) { return Load({layer})->GetObject(0); }
    uint16_t Pixel(int32_t x, int32_t y) { return display.GetBackBuffer()->GetPixel(x, y); }

    fixtures::SpriteFolder folder;
    HeadlessDisplay screen;
    Gf2D display;
    SurfaceCache cache;
    SpriteCollection collection;
};

// Two keys, (0, 0) at time 0 and (100, 50) at time 2, so an interpolated path moves 50 pixels in x
// and 25 in y per second. At 0.5 that is (25, 12.5), exact in binary floats, which lets the tests
// compare with EXPECT_EQ.
Layer PositionTrack(bool interpolate, bool loop)
{
    Layer layer;
    layer.AddPicture(0.0f, Pic("Data\\red.bmp"));
    layer.AddPosition(0.0f, 0.0f, 0.0f);
    layer.AddPosition(2.0f, 100.0f, 50.0f);
    layer.interpolatePositions = interpolate;
    layer.loopPositions = loop;
    return layer;
}

}  // namespace

TEST_F(SpriteModelTest, PictureKeysHoldUntilTheNextKeyAndLoopBelowTheLastOne)
{
    // Without a loop the last key holds for good. With a loop the time wraps at the last key time,
    // 0.5: 1.2 and 0.7 both become 0.2 and 0.5 becomes 0, so key 1 is not shown. A negative time
    // finds no picture in either case.
    struct Case {
        bool loop;
        float t;
        int expected;  // picture key index, -1 for none
    } cases[] = {
        {false, -0.1f, -1}, {false, 0.0f, 0}, {false, 0.49f, 0}, {false, 0.5f, 1}, {false, 1000.0f, 1},
        {true, 1.2f, 0},    {true, 0.7f, 0},  {true, 0.5f, 0},   {true, 0.25f, 0}, {true, -0.1f, -1},
    };
    for (const Case& c : cases) {
        Layer layer;
        layer.AddPicture(0.0f, Pic("Data\\red.bmp"));
        layer.AddPicture(0.5f, Pic("Data\\green.bmp"));
        layer.AddPosition(0.0f, 0.0f, 0.0f);
        layer.loopPictures = c.loop;
        SpriteObj* obj = LoadLayer(layer);
        ASSERT_NE(obj, nullptr);
        // The comparison is by address: GetPictureAt must return the very object stored under that
        // key index, not an equal picture.
        SpritePicture* expected = c.expected < 0 ? nullptr : obj->GetPicture(c.expected);
        EXPECT_EQ(obj->GetPictureAt(c.t), expected) << "loop " << c.loop << " t " << c.t;
    }
}

TEST_F(SpriteModelTest, PositionKeysStepOrInterpolate)
{
    // Looping wraps at 2.0, so 2.5 reads as 0.5 and gives (25, 12.5). Stepping holds (0, 0)
    // through 1.99 and jumps at 2.0. The last row has no position, so its x and y are filler that
    // is not compared.
    struct Case {
        bool interpolate;
        bool loop;
        float t;
        bool present;
        float x, y;
    } cases[] = {
        {true, false, 0.5f, true, 25.0f, 12.5f},  {true, false, 2.0f, true, 100.0f, 50.0f},
        {true, false, 9.0f, true, 100.0f, 50.0f}, {true, true, 2.5f, true, 25.0f, 12.5f},
        {true, true, 1.0f, true, 50.0f, 25.0f},   {false, false, 0.5f, true, 0.0f, 0.0f},
        {false, false, 1.99f, true, 0.0f, 0.0f},  {false, false, 2.0f, true, 100.0f, 50.0f},
        {false, false, -1.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SpriteObj* obj = LoadLayer(PositionTrack(c.interpolate, c.loop));
        // The start value matches no expected position, so a call that returned true without
        // writing `p` would fail.
        Vector2 p(-7.0f, -7.0f);
        ASSERT_EQ(obj->GetPositionAt(c.t, &p), c.present) << c.t;
        if (c.present) {
            EXPECT_EQ(p.x, c.x) << c.interpolate << c.loop << " t " << c.t;
            EXPECT_EQ(p.y, c.y) << c.interpolate << c.loop << " t " << c.t;
        }
    }
}

TEST_F(SpriteModelTest, InterpolatedPictureLandsOnRoundedPixelsPlusOrigin)
{
    SpriteObj* obj = LoadLayer(PositionTrack(true, false));
    EXPECT_TRUE(obj->Draw(&display, Vector2(10.0f, 10.0f), 0.5f));
    // (25, 12.5) + (10, 10): 22.5 rounds to 23.
    EXPECT_EQ(Pixel(35, 23), kRed);
    // The 4x4 picture covers x 35 to 38 and y 23 to 26. This is its last pixel; the three checks
    // after it sit just outside the left, top and right edges.
    EXPECT_EQ(Pixel(38, 26), kRed);
    EXPECT_EQ(Pixel(34, 23), 0);
    EXPECT_EQ(Pixel(35, 22), 0);
    EXPECT_EQ(Pixel(39, 23), 0);
    Rect box;
    ASSERT_TRUE(obj->GetBounds(0.5f, &box));  // bounds ignore the origin
    EXPECT_EQ(box.left, 25);
    EXPECT_EQ(box.top, 13);
    // Right and bottom are inclusive: 25 + 4 - 1 = 28, and 12.5 rounds to 13, so 13 + 4 - 1 = 16.
    EXPECT_EQ(box.right, 28);
    EXPECT_EQ(box.bottom, 16);
}

TEST_F(SpriteModelTest, OpacityKeysBlendFromTheirTime)
{
    Layer layer = StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f);
    layer.AddAlpha(0.25f, 0.5f);
    SpriteObj* obj = LoadLayer(layer);
    float a = -1.0f;
    // Before the first opacity key there is no value to report, and drawing then falls back to
    // opaque.
    EXPECT_FALSE(obj->GetAlphaAt(0.1f, &a));
    ASSERT_TRUE(obj->GetAlphaAt(0.25f, &a));
    EXPECT_EQ(a, 0.5f);
    ASSERT_TRUE(obj->GetAlphaAt(50.0f, &a));
    EXPECT_EQ(a, 0.5f);

    obj->Draw(&display, Vector2(), 0.1f);
    EXPECT_EQ(Pixel(0, 0), kRed);  // before the key: opaque
    // The red from the first draw must go: half-opaque red over red would still be red and hide
    // the blend.
    display.Clear();
    obj->Draw(&display, Vector2(), 1.0f);
    uint16_t blended = Pixel(0, 0);
    EXPECT_NE(blended, kRed);
    EXPECT_NE(blended, 0);
    EXPECT_EQ(blended & ~kRed, 0);  // only red, about half of it
    // The red field runs to 31, so half is 15.5; the tolerance accepts 15 or 16, whichever way the
    // blend rounds.
    EXPECT_NEAR(blended >> 11, 15.5, 1.0);

    Layer interpolated = StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f);
    interpolated.AddAlpha(0.0f, 0.0f);
    interpolated.AddAlpha(2.0f, 1.0f);
    interpolated.interpolateAlphas = true;
    // A quarter of the way from 0 at time 0 to 1 at time 2.
    ASSERT_TRUE(LoadLayer(interpolated)->GetAlphaAt(0.5f, &a));
    EXPECT_EQ(a, 0.25f);
}

TEST_F(SpriteModelTest, FrontLayerIsDrawnLastAndHitFirst)
{
    // Layer 0 covers 0 to 3 in both axes and layer 1 covers 2 to 5, so they overlap on 2 to 3.
    SpriteAnimation* animation = Load({StillLayer(Pic("Data\\green.bmp"), 0.0f, 0.0f),
                                       StillLayer(Pic("Data\\red.bmp"), 2.0f, 2.0f)});
    animation->Draw(&display, Vector2(), 0.0f);
    EXPECT_EQ(Pixel(3, 3), kGreen);  // layer 0 covers layer 1 where they overlap
    EXPECT_EQ(Pixel(5, 5), kRed);

    // (4, 1) lies inside the joint bounds yet misses both: it is right of layer 0 and above layer
    // 1. (6, 6) is one past the inclusive corner of layer 1.
    struct Case {
        float x, y;
        int32_t layer;
    } cases[] = {{3, 3, 0}, {0, 0, 0}, {5, 5, 1}, {4, 1, -1}, {6, 6, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(animation->HitTest(Vector2(c.x, c.y), Vector2(), 0.0f, 0), c.layer) << c.x << "," << c.y;
        // The origin moves the animation, not the point.
        EXPECT_EQ(animation->HitTest(Vector2(c.x + 100, c.y + 50), Vector2(100, 50), 0.0f, 0), c.layer);
    }
    Rect box;
    // The union of both layers, 0 to 3 and 2 to 5, with inclusive edges.
    ASSERT_TRUE(animation->GetBounds(0.0f, &box));
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_EQ(animation->GetObject(2), nullptr);
    EXPECT_EQ(animation->GetObject(-1), nullptr);
}

TEST_F(SpriteModelTest, PixelHitTestsHonourKeyAndMode)
{
    // The key is given as 0xRRGGBB, so 0xFF0000 matches the 5-6-5 value 0xF800 in the bitmap.
    Layer keyed = StillLayer(Pic("Data\\keyed.bmp", true, 0xFF0000), 0.0f, 0.0f);
    Layer unkeyed = StillLayer(Pic("Data\\keyed.bmp", false, 0xFF0000), 0.0f, 0.0f);
    // Region edges are inclusive: columns 2 to 3 make a picture two pixels wide, and its local x 0
    // is bitmap column 2.
    spritewriter::Picture regionPic = fixtures::PicRegion("Data\\keyed.bmp", 2, 0, 3, 0);  // red, blue
    regionPic.keyed = true;
    regionPic.key = 0xFF0000;
    Layer region = StillLayer(regionPic, 0.0f, 0.0f);
    SpriteAnimation* animation = Load({keyed, unkeyed, region});
    const SpritePicture* pictures[3] = {animation->GetObject(0)->GetPicture(0),
                                        animation->GetObject(1)->GetPicture(0),
                                        animation->GetObject(2)->GetPicture(0)};
    // Mode 0 misses key-coloured pixels if the picture is keyed, mode 1 accepts the whole
    // rectangle, and mode 2 misses the key colour even on an unkeyed picture. Modes 3 and -1 hit
    // nothing. Points round to the nearest pixel: 1.49 is column 1, 3.5 becomes 4 and -0.6 becomes
    // -1, both outside columns 0 to 3.
    struct Case {
        int picture;  // 0 keyed, 1 unkeyed, 2 keyed region
        int32_t mode;
        float x;
        bool hit;
    } cases[] = {
        {0, 0, 0.0f, false}, {0, 0, 1.0f, true},  {0, 1, 0.0f, true},  {0, 2, 0.0f, false}, {0, 2, 1.0f, true},
        {0, 0, 1.49f, true}, {0, 1, 3.5f, false}, {0, 1, -0.6f, false}, {0, 3, 1.0f, false}, {0, -1, 1.0f, false},
        {1, 0, 0.0f, true},  {1, 1, 0.0f, true},  {1, 2, 0.0f, false}, {1, 2, 1.0f, true},
        {2, 0, 0.0f, false}, {2, 0, 1.0f, true},  {2, 1, 2.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictures[c.picture]->HitTest(Vector2(c.x, 0.0f), c.mode), c.hit)
            << "picture " << c.picture << " mode " << c.mode << " x " << c.x;
    }
    // Keyed pixels are not drawn either.
    animation->GetObject(0)->Draw(&display, Vector2(), 0.0f);
    EXPECT_EQ(Pixel(0, 0), 0);
    EXPECT_EQ(Pixel(1, 0), kBlue);
}

TEST_F(SpriteModelTest, DurationsAreTheLastKeyTimes)
{
    Layer a = StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f);
    a.AddPicture(0.5f, Pic("Data\\red.bmp"));
    a.AddPosition(2.0f, 1.0f, 1.0f);
    a.AddAlpha(0.25f, 1.0f);
    Layer b = StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f);
    b.AddAlpha(3.5f, 1.0f);
    SpriteAnimation* animation = Load({a, b});
    // The latest key across all three tracks counts: pictures end at 0.5, positions at 2.0,
    // opacities at 0.25. The animation takes the longest layer, here 3.5 from an opacity key
    // alone.
    EXPECT_EQ(animation->GetObject(0)->GetDuration(), 2.0f);
    EXPECT_EQ(animation->GetDuration(), 3.5f);
    SpriteAnimation empty;
    EXPECT_EQ(empty.GetDuration(), 0.0f);
    Rect box(1, 2, 3, 4);
    EXPECT_FALSE(empty.GetBounds(0.0f, &box));
    // The OR is zero only if all four fields are, so a failed GetBounds must have reset the box
    // from 1, 2, 3, 4.
    EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);
}

TEST_F(SpriteModelTest, PictureWithoutBitmapActsAbsent)
{
    // No test bitmap is written under the first name, yet the load still has to succeed.
    SpriteAnimation* animation =
        Load({StillLayer(Pic("Data\\missing.bmp"), 0.0f, 0.0f), StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f)});
    SpriteObj* broken = animation->GetObject(0);
    ASSERT_NE(broken->GetPictureAt(0.0f), nullptr);  // the key is there, its image is not
    EXPECT_FALSE(broken->Draw(&display, Vector2(), 0.0f));
    Rect box;
    EXPECT_FALSE(broken->GetBounds(0.0f, &box));
    EXPECT_FALSE(broken->HitTest(Vector2(1, 1), Vector2(), 0.0f, 1));
    // Mode 1 accepts any point in a picture's rectangle, so layer 0 is passed over purely because
    // it has no image.
    EXPECT_EQ(animation->HitTest(Vector2(1, 1), Vector2(), 0.0f, 1), 1);
    animation->Draw(&display, Vector2(), 0.0f);
    EXPECT_EQ(Pixel(1, 1), kRed);
}

TEST_F(SpriteModelTest, NameLookupsUpperCaseTheQueryOnly)
{
    // Animation i gets i + 1 layers, so GetObjectCount later reveals which stored animation a
    // lookup returned.
    auto named = [](const char* spriteName, std::vector<const char*> animationNames) {
        spritewriter::Sprite s;
        s.name = spriteName;
        for (size_t i = 0; i < animationNames.size(); i++) {
            spritewriter::Animation a;
            a.name = animationNames[i];
            for (size_t k = 0; k <= i; k++) {  // layer count tells the animations apart
                a.layers.push_back(StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f));
            }
            s.animations.push_back(a);
        }
        return s;
    };
    spritewriter::Collection c;
    // An absent sprite still takes up index 0, which is why the first "KESTAN" is found at index
    // 2.
    c.sprites.push_back(std::nullopt);
    c.sprites.push_back(named("Kestan", {"X"}));
    c.sprites.push_back(named("KESTAN", {"select in", "SELECT IN", "idle", "Zoom"}));
    c.sprites.push_back(named("KESTAN", {"other"}));
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(c)));

    // Sprite names stay as stored while the query is upper-cased, and of the two "KESTAN" entries
    // the first wins.
    EXPECT_EQ(collection.FindSprite("kestan"), 2);  // stored "Kestan" is never found
    EXPECT_EQ(collection.FindSprite("Kestan"), 2);
    EXPECT_EQ(collection.FindSprite("KEST"), -1);
    EXPECT_EQ(collection.GetSprite(0), nullptr);
    EXPECT_EQ(collection.GetSprite(4), nullptr);
    EXPECT_EQ(collection.GetSprite("nobody"), nullptr);

    Sprite* sprite = collection.GetSprite("kestan");
    ASSERT_NE(sprite, nullptr);
    // Animation names read back in upper case, so "select in" collides with "SELECT IN"; the
    // earlier one stays and the later ones move down an index.
    EXPECT_EQ(sprite->GetAnimationCount(), 3);  // the second "SELECT IN" was dropped
    EXPECT_EQ(sprite->GetAnimationName(0), "SELECT IN");
    EXPECT_EQ(sprite->GetAnimationName(2), "ZOOM");
    struct Case {
        const char* query;
        int32_t layers;  // 0: not found
    } cases[] = {{"Select In", 1}, {"SELECT IN", 1}, {"idle", 3}, {"zoom", 4}, {"select", 0}, {"", 0}};
    // "SELECT IN" must report 1 layer, not 2, which proves the first duplicate was kept. "select"
    // finds nothing because the whole name must match.
    for (const Case& k : cases) {
        SpriteAnimation* a = sprite->GetAnimation(k.query);
        EXPECT_EQ(a ? a->GetObjectCount() : 0, k.layers) << k.query;
    }
}

TEST_F(SpriteModelTest, OwnerIsSetOnceAndPassedDown)
{
    SurfaceCache other;
    EXPECT_FALSE(collection.SetOwner(nullptr));
    // A second owner is accepted with true but does not replace the first; only null is refused.
    EXPECT_TRUE(collection.SetOwner(&other));
    EXPECT_EQ(collection.GetOwner(), &cache);
    SpriteObj* obj = LoadLayer(StillLayer(Pic("Data\\red.bmp"), 0.0f, 0.0f));
    EXPECT_EQ(obj->GetOwner(), &cache);
    EXPECT_EQ(obj->GetPicture(0)->GetOwner(), &cache);
    // Loading went through `cache`, so the rejected owner holds no surfaces.
    EXPECT_EQ(other.GetCount(), 0);

    // A collection without an owner has no cache to bind bitmaps through.
    SpriteCollection orphan;
    // Reads the file that LoadLayer wrote above, so it must come after that call.
    ASSERT_TRUE(orphan.LoadFromFile(folder.GamePath("Data\\test.gan")));
    EXPECT_EQ(orphan.GetAnimation("S", "A")->GetObject(0)->GetPicture(0)->GetSurface(), nullptr);
}
