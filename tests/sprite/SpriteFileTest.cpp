// SpriteFileTest.cpp: the collection file's header checks, record layout, damaged files and bitmap sharing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SpriteFixtures.h"
#include "gfx/Surface.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteObj.h"
#include "sprite/SpritePicture.h"

using fixtures::Pic;
using fixtures::StillLayer;

namespace {

// Hand-made file bytes for layouts the writer never produces.
struct Bytes {
    std::vector<uint8_t> b;
    // Writes the low byte first. The shift works on the unsigned value, so negatives come out as
    // their two's complement bytes: -5 becomes FB FF FF FF.
    Bytes& Int(int32_t v)
    {
        for (int i = 0; i < 4; i++) {
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    // Stores the bit pattern of the float, not its rounded value: 1.0f becomes 0x3F800000, written
    // as 00 00 80 3F.
    Bytes& Float(float f)
    {
        int32_t v;
        memcpy(&v, &f, 4);
        return Int(v);
    }
    // A length of four bytes and then the characters, with no terminator: "a" takes five bytes, 01
    // 00 00 00 61.
    Bytes& Text(const std::string& s)
    {
        Int(static_cast<int32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Takes 32 bytes: 4 for the length, 24 for the magic text and 4 for the version. The sprite
    // count comes next, so the first record starts at byte 36.
    Bytes& Header(int32_t version = 1) { return Text("QUENTAX_SPRITECOLLECTION").Int(version); }
};

// Each test starts with an empty collection bound to its own cache and two bitmaps on disk. The
// tests write a collection file into the folder, load it, then look at the collection, the cache
// and the log text.
class SpriteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.WriteBitmap("Data/red.bmp", fixtures::SolidBmp(4, 4, 0xF800));
        // Eight pixels wide and two high; the region cases further down are worked out from this
        // size.
        folder.WriteBitmap("Data/blue.bmp", fixtures::SolidBmp(8, 2, 0x001F));
        collection.SetOwner(&cache);
    }
    // A collection with every kind of record: absent sprites and layers, regions, all three tracks.
    spritewriter::Collection Rich()
    {
        spritewriter::Layer layer = StillLayer(fixtures::PicRegion("Data\\blue.bmp", 1, 0, 4, 1), 3.0f, 4.0f);
        // Each key added by hand needs its time pushed as well, because the loader refuses a
        // record whose key count and time count differ.
        layer.pictures.push_back(std::nullopt);
        layer.pictureTimes.push_back(1.0f);
        layer.AddPosition(1.0f, 5.0f, 6.0f);
        // The absent position is the last key, at 2.0, so any time from there on has no position
        // as long as the track does not loop.
        layer.positions.push_back(std::nullopt);
        layer.positionTimes.push_back(2.0f);
        layer.AddAlpha(0.0f, 0.5f);
        layer.interpolatePositions = true;
        layer.loopAlphas = true;
        spritewriter::Collection c = fixtures::OneAnimation({layer, StillLayer(Pic("Data\\red.bmp"), 0, 0)});
        // Absent entries keep their place in the list: this animation has three layers with the
        // last one null, and the collection gets three sprites with the middle one null.
        c.sprites[0]->animations[0].layers.push_back(std::nullopt);
        c.sprites.push_back(std::nullopt);
        spritewriter::Sprite second;
        second.name = "SECOND";
        spritewriter::Animation idle;
        idle.name = "IDLE";
        idle.layers.push_back(StillLayer(Pic("Data\\red.bmp", true, 0x00FF00), 0, 0));
        second.animations.push_back(idle);
        c.sprites.push_back(second);
        return c;
    }

    // Members are destroyed in reverse order, so the collection goes first, then the cache it was
    // given, and the folder with the files last.
    fixtures::SpriteFolder folder;
    SurfaceCache cache;
    SpriteCollection collection;
};

}  // namespace

TEST_F(SpriteFileTest, SmallestFileIsAnEmptyCollection)
{
    std::vector<uint8_t> bytes = spritewriter::Encode(spritewriter::Collection());
    // 4 bytes of text length, 24 of magic text, 4 of version and 4 of sprite count make 36.
    EXPECT_EQ(bytes.size(), 36u);
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteBytes(bytes)));
    EXPECT_EQ(collection.GetSpriteCount(), 0);
    EXPECT_EQ(folder.LogText(), "");
}

TEST_F(SpriteFileTest, EveryRecordReadsBackAsWritten)
{
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(Rich())));
    ASSERT_EQ(collection.GetSpriteCount(), 3);
    EXPECT_EQ(collection.GetSprite(1), nullptr);
    SpriteAnimation* a = collection.GetAnimation("S", "A");
    ASSERT_EQ(a->GetObjectCount(), 3);
    EXPECT_EQ(a->GetObject(2), nullptr);
    SpriteObj* layer = a->GetObject(0);
    EXPECT_EQ(layer->GetPictureCount(), 2);
    EXPECT_EQ(layer->GetPicture(1), nullptr);
    EXPECT_EQ(layer->GetPositionCount(), 3);
    EXPECT_EQ(layer->GetAlphaCount(), 1);
    EXPECT_EQ(layer->GetInterpolatePositions(), 1);
    EXPECT_EQ(layer->GetLoopAlphas(), 1);
    EXPECT_EQ(layer->GetLoopPictures() + layer->GetLoopPositions() + layer->GetInterpolateAlphas(), 0);
    const Rect* region = layer->GetPicture(0)->GetRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->left, 1);
    EXPECT_EQ(region->right, 4);
    EXPECT_EQ(region->bottom, 1);
    Vector2 p;
    ASSERT_TRUE(layer->GetPositionAt(0.5f, &p));
    EXPECT_EQ(p.x, 4.0f);  // halfway from (3, 4) to (5, 6)
    EXPECT_EQ(p.y, 5.0f);
    // Positions do not loop in this layer, so 2.5 stays on the last key instead of wrapping round
    // to the first.
    EXPECT_FALSE(layer->GetPositionAt(2.5f, &p));  // an absent key is no value
    SpritePicture* keyed = collection.GetAnimation("SECOND", "IDLE")->GetObject(0)->GetPicture(0);
    EXPECT_EQ(keyed->GetKeyed(), 1);
    EXPECT_EQ(keyed->GetKey().value, 0x00FF00u);
    // The picture's name is the full path inside the program folder, not the relative text stored
    // in the file.
    EXPECT_EQ(keyed->GetName(), folder.GamePath("Data\\red.bmp"));
    EXPECT_EQ(folder.LogText(), "");
}

TEST_F(SpriteFileTest, RegionFlagOtherThanOneAndNegativeLengthsReadNothingMore)
{
    Bytes f;
    // One sprite, then the flag that says it is present. Layers and pictures carry the same flag
    // before their data.
    f.Header().Int(1).Int(1);
    f.Int(-5);                 // sprite name: empty, only the length
    f.Int(1).Text("a").Int(1).Int(1);
    f.Int(0);                  // layer name
    // If the loader took any non-zero flag for a region, it would swallow the next 16 bytes as a
    // rectangle and every later field would shift. The position (7, 8) checked at the end shows
    // that it did not.
    f.Int(1).Int(1).Text("Data\\red.bmp").Int(0).Int(0).Int(2);  // region flag 2: no region follows
    f.Int(1).Float(0.0f);
    f.Int(1).Int(1).Float(7.0f).Float(8.0f).Int(1).Float(0.0f);
    // No alpha keys and no alpha times; the five zeros after them are the layer's loop and
    // interpolate switches.
    f.Int(0).Int(0);
    f.Int(0).Int(0).Int(0).Int(0).Int(0);
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteBytes(f.b)));
    Sprite* sprite = collection.GetSprite(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetName(), "");
    // The file spells the animation "a", yet it is found as "A".
    SpriteObj* layer = sprite->GetAnimation("A")->GetObject(0);
    EXPECT_EQ(layer->GetPicture(0)->GetRegion(), nullptr);
    Vector2 p;
    ASSERT_TRUE(layer->GetPositionAt(0.0f, &p));
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(p.y, 8.0f);
}

TEST_F(SpriteFileTest, BadHeadersAndVersionsLeaveTheCollectionAlone)
{
    // Three sprites are loaded first so that a refused header can be seen to leave them. This
    // differs from damage after the header, which empties the collection.
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(Rich())));
    const std::string header = "Error : Invalid file header in SpriteObj::LoadFromFile:";
    // The header cases are, in order: wrong letter case, a length of 23, a length with no text
    // behind it, no version, and an empty file. Version 0 is refused although no sprite count
    // follows, so the version is judged before the count is read.
    struct Case {
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {Bytes().Text("quentax_spritecollection").Int(1).Int(0).b, header},
        {Bytes().Int(23).Text("QUENTAX_SPRITECOLLECTION").Int(1).Int(0).b, header},
        {Bytes().Int(24).b, header},
        {Bytes().Text("QUENTAX_SPRITECOLLECTION").b, header},
        {{}, header},
        {Bytes().Header(2).Int(0).b, "Error : Invalid version in SpriteCollection::LoadFromFile:"},
        {Bytes().Header(0).b, "Error : Invalid version in SpriteCollection::LoadFromFile:"},
    };
    for (const Case& c : cases) {
        String path = folder.WriteBytes(c.bytes);
        EXPECT_FALSE(collection.LoadFromFile(path));
        EXPECT_EQ(collection.GetSpriteCount(), 3);
        std::string log = folder.LogText();
        EXPECT_NE(log.find(c.message + path.CStr() + "\n"), std::string::npos) << log;
    }
    // A file that cannot be opened has its own message, and it too leaves the loaded sprites in
    // place.
    String missing = folder.GamePath("Data\\nothing.gan");
    EXPECT_FALSE(collection.LoadFromFile(missing));
    EXPECT_EQ(collection.GetSpriteCount(), 3);
    EXPECT_NE(folder.LogText().find(std::string("Can't open file in SpriteCollection::LoadFromFile:") +
                                    missing.CStr()),
              std::string::npos);
}

TEST_F(SpriteFileTest, FileEndingAnywhereEarlyIsRefusedAndLeavesNothing)
{
    std::vector<uint8_t> full = spritewriter::Encode(Rich());
    // Starts at 36, where the header and the sprite count are whole but the three promised sprites
    // are missing. From there each cut falls inside or between records.
    for (size_t length = 36; length < full.size(); length++) {
        // Loaded afresh each round, so the zero counts below show that the failed load dropped
        // both the old sprites and those it had already read.
        ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(Rich())));
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(length));
        ASSERT_FALSE(collection.LoadFromFile(folder.WriteBytes(cut))) << length;
        // Said as what it is, with where the file ends.
        EXPECT_EQ(std::string(collection.GetLoadError().CStr()).find("ends early (a record at byte "), 0u)
            << length << ": " << collection.GetLoadError().CStr();
        EXPECT_NE(std::string(collection.GetLoadError().CStr()).find("its end at byte " + std::to_string(length) + ")"),
                  std::string::npos)
            << length << ": " << collection.GetLoadError().CStr();
        EXPECT_EQ(collection.GetSpriteCount(), 0) << length;
        EXPECT_EQ(cache.GetCount(), 0) << length;  // every bitmap bound on the way went back
    }
}

TEST_F(SpriteFileTest, InconsistentAndImpossibleCountsAreRefused)
{
    // Builds a file with one sprite, one animation and one layer, in which only the picture count
    // and the picture time count vary. The pictures are absent ones, a single zero each, so no
    // bitmap is involved.
    auto layerBytes = [](Bytes& f, int32_t pictures, int32_t pictureTimes) {
        f.Header().Int(1).Int(1).Text("S").Int(1).Text("A").Int(1).Int(1).Text("L");
        f.Int(pictures);
        for (int32_t i = 0; i < pictures; i++) {
            f.Int(0);
        }
        f.Int(pictureTimes);
        // At most four times are really written, so a count of 2000000000 stands in front of a
        // short file instead of producing gigabytes.
        for (int32_t i = 0; i < pictureTimes && i < 4; i++) {
            f.Float(0.0f);
        }
        // Zeros close the layer: no positions, no alphas and every switch off.
        f.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    };
    Bytes moreTimes, fewerTimes, negativeKeys, hugeTimes;
    layerBytes(moreTimes, 1, 2);
    layerBytes(fewerTimes, 2, 1);
    layerBytes(negativeKeys, -1, -1);
    // Here 0 and 2000000000 disagree as well, but the expected message is the early end, so the
    // loader has to test the count against the bytes left before it compares the two counts.
    layerBytes(hugeTimes, 0, 2000000000);
    Bytes good;
    layerBytes(good, 1, 1);
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteBytes(good.b)));  // the base form is sound

    std::vector<uint8_t> hugeSprites = Bytes().Header().Int(2000000000).Int(0).Int(0).b;
    std::vector<uint8_t> negativeSprites = Bytes().Header().Int(-1).b;
    // 1 << 30 entries of four bytes are 2^32 bytes, which wraps to 0 in 32 bits; a size check made
    // in that width would let this count through.
    std::vector<uint8_t> hugeAnimations = Bytes().Header().Int(1).Int(1).Text("S").Int(1 << 30).b;
    std::vector<uint8_t> hugeLayers = Bytes().Header().Int(1).Int(1).Text("S").Int(1).Text("A").Int(0x7FFFFFFF).b;
    // The impossible number is the length of the sprite's name, with only four bytes behind it.
    std::vector<uint8_t> hugeName = Bytes().Header().Int(1).Int(1).Int(2000000000).Int(0).b;
    // A count the rest of the file cannot hold reads as the file ending early; counts that disagree
    // or are negative are a damaged record.
    const std::string damaged = "Error : Damaged record at byte ";
    const std::string early = "Error : File ends early (a record at byte ";
    const struct {
        std::vector<uint8_t> bytes;
        std::string logged;
    } cases[] = {{moreTimes.b, damaged},   {fewerTimes.b, damaged},   {negativeKeys.b, damaged},
                 {hugeTimes.b, early},     {hugeSprites, early},      {negativeSprites, damaged + "36 "},
                 {hugeAnimations, early},  {hugeLayers, early},       {hugeName, early}};
    for (const auto& c : cases) {
        ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(Rich())));
        String path = folder.WriteBytes(c.bytes);
        EXPECT_FALSE(collection.LoadFromFile(path));
        EXPECT_EQ(collection.GetSpriteCount(), 0);
        std::string log = folder.LogText();
        // Finds the last line of the log. Starting at size - 2 steps over the final newline: in
        // "a\nb\n" the search starts at index 2, finds the newline at 1, and the substring from 2
        // is "b\n".
        size_t line = log.rfind('\n', log.size() - 2);
        std::string last = log.substr(line == std::string::npos ? 0 : line + 1);
        EXPECT_NE(last.find("\t" + c.logged), std::string::npos) << last;
        EXPECT_NE(last.find(std::string(" in SpriteCollection::LoadFromFile:") + path.CStr() + "\n"), std::string::npos)
            << last;
    }
}

TEST_F(SpriteFileTest, MissingBitmapLeavesLaterSpritesIntact)
{
    // A bitmap that cannot be loaded does not fail the collection. Its record must still be read
    // to the end, or the sprites behind it would be read from the wrong byte.
    spritewriter::Collection c = fixtures::OneAnimation({StillLayer(Pic("Data\\gone.bmp"), 0, 0)});
    spritewriter::Sprite later;
    later.name = "LATER";
    spritewriter::Animation idle;
    idle.name = "IDLE";
    idle.layers.push_back(StillLayer(fixtures::PicRegion("Data\\blue.bmp", 0, 0, 1, 1), 0, 0));
    later.animations.push_back(idle);
    c.sprites.push_back(later);
    // The same missing bitmap again, with a region: the cache knows it failed; no region is cut or logged.
    spritewriter::Sprite again =
        *fixtures::OneAnimation({StillLayer(fixtures::PicRegion("Data\\gone.bmp", 0, 0, 1, 1), 0, 0)}).sprites[0];
    again.name = "AGAIN";
    c.sprites.push_back(again);
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(c)));
    ASSERT_EQ(collection.GetSpriteCount(), 3);
    // The picture object exists but has no surface and an empty name, so users of a picture must
    // expect a null surface.
    SpritePicture* gone = collection.GetAnimation("S", "A")->GetObject(0)->GetPicture(0);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->GetSurface(), nullptr);
    EXPECT_EQ(gone->GetName(), "");
    SpritePicture* fine = collection.GetAnimation("LATER", "IDLE")->GetObject(0)->GetPicture(0);
    ASSERT_NE(fine->GetSurface(), nullptr);
    ASSERT_NE(fine->GetRegion(), nullptr);
    EXPECT_EQ(fine->GetRegion()->right, 1);
    // The log gives the name as the file spells it, since the picture itself no longer has one.
    EXPECT_NE(folder.LogText().find("\tError : Can't load bmp in SpritePicture::ReadFromStream:Data\\gone.bmp\n"),
              std::string::npos)
        << folder.LogText();
    EXPECT_EQ(collection.GetAnimation("AGAIN", "A")->GetObject(0)->GetPicture(0)->GetSurface(), nullptr);
    EXPECT_EQ(folder.LogText().find("Region outside bitmap"), std::string::npos) << folder.LogText();
}

TEST_F(SpriteFileTest, BitmapNamesOutsideTheProgramFolderAreRefused)
{
    // Despite its name this bitmap lies in the program folder itself, beside Data, so plain
    // "outside.bmp" loads; only paths that leave the program folder are refused.
    folder.WriteBitmap("outside.bmp", fixtures::SolidBmp(1, 1, 1));
    // What counts is where the path leads, not whether it contains "..". "Data\\..\\Data\\red.bmp"
    // goes one level down, up and down again and stays inside, while "Data\\..\\..\\outside.bmp"
    // ends one level above. Rooted paths and drive letters are refused, and both kinds of slash
    // separate folders.
    struct Case {
        const char* name;
        bool loads;
    } cases[] = {
        {"Data\\red.bmp", true},          {"Data\\..\\Data\\red.bmp", true}, {".\\Data\\red.bmp", true},
        {"outside.bmp", true},            {"..\\outside.bmp", false},       {"Data\\..\\..\\outside.bmp", false},
        {"\\tmp\\outside.bmp", false},    {"/tmp/outside.bmp", false},       {"C:\\outside.bmp", false},
        {"Data/../../outside.bmp", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(fixtures::OneAnimation({StillLayer(Pic(c.name), 0, 0)}))));
        SpritePicture* p = collection.GetAnimation("S", "A")->GetObject(0)->GetPicture(0);
        EXPECT_EQ(p->GetSurface() != nullptr, c.loads) << c.name;
        // The colon before the name and the newline after it make the match exact, so an entry for
        // "..\\outside.bmp" is not taken for "outside.bmp".
        bool logged = folder.LogText().find(std::string("Can't load bmp in SpritePicture::ReadFromStream:") + c.name +
                                            "\n") != std::string::npos;
        EXPECT_EQ(logged, !c.loads) << c.name;
    }
}

TEST_F(SpriteFileTest, RegionsOutsideTheBitmapAreCutOrDropped)
{
    // Right and bottom belong to the region: 2 to 5 is 5 - 2 + 1 = 4 pixels wide and 0 to 1 is 2
    // high. The second case is cut to columns 6 to 7 and rows 0 to 1, giving 2 x 2. Column 8 is
    // the first one past the bitmap, so the third case has nothing left.
    struct Case {
        int32_t l, t, r, b;
        bool kept;
        int32_t width, height;
    } cases[] = {
        {2, 0, 5, 1, true, 4, 2},      // inside the 8 x 2 bitmap
        {6, -3, 20, 9, true, 2, 2},    // cut to the bitmap
        {8, 0, 9, 1, false, 0, 0},     // right of it
        {3, 1, 1, 1, false, 0, 0},     // left beyond right
        {-9, -9, -1, -1, false, 0, 0}, // above and left of it
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(
            fixtures::OneAnimation({StillLayer(fixtures::PicRegion("Data\\blue.bmp", c.l, c.t, c.r, c.b), 0, 0)}))));
        SpriteObj* layer = collection.GetAnimation("S", "A")->GetObject(0);
        // Starts at -1 so that the expected 0 x 0 of a dropped region can only have been written
        // by GetSize, which returns false but still sets both values.
        int32_t w = -1;
        int32_t h = -1;
        EXPECT_EQ(layer->GetPicture(0)->GetSize(&w, &h), c.kept) << c.l;
        EXPECT_EQ(w, c.width) << c.l;
        EXPECT_EQ(h, c.height) << c.l;
        // Hit tests at every pixel of the stored region stay inside the bitmap (ASan watches).
        for (int32_t x = 0; x < 16; x++) {
            layer->HitTest(Vector2(static_cast<float>(x), 1.0f), Vector2(), 0.0f, 2);
        }
    }
    EXPECT_NE(folder.LogText().find("Error : Region outside bitmap in SpritePicture::ReadFromStream:Data\\blue.bmp"),
              std::string::npos);
}

TEST_F(SpriteFileTest, SharedBitmapsLoadOnceAndGoWithTheirLastUser)
{
    spritewriter::Collection c;
    // Three spellings of one file and one other file. Every sprite made here has the same name, so
    // the checks below fetch them by index.
    for (const char* name : {"Data\\red.bmp", "DATA\\RED.BMP", "data\\Red.bmp", "Data\\blue.bmp"}) {
        spritewriter::Collection one = fixtures::OneAnimation({StillLayer(Pic(name), 0, 0)});
        c.sprites.push_back(one.sprites[0]);
    }
    fixtures::RecordingListener listener;
    cache.SetProgressListener(&listener);
    ASSERT_TRUE(collection.LoadFromFile(folder.WriteCollection(c)));
    // The listener is a local while the cache belongs to the fixture and outlives it, so it has to
    // be detached before the test ends.
    cache.SetProgressListener(nullptr);
    ASSERT_EQ(cache.GetCount(), 2);
    // Entries are looked up by the full path in upper case, which is how the three spellings meet
    // in one entry with three users.
    EXPECT_EQ(cache.Find(folder.GamePath("DATA\\RED.BMP").ToUpper())->useCount, 3);
    // Progress moves one step per bitmap really loaded: two steps for four pictures, since the
    // repeated red ones come from the cache.
    EXPECT_EQ(listener.fractions,
              (std::vector<float>{SurfaceCache::kProgressStep, 2.0f * SurfaceCache::kProgressStep}));
    Surface* first = collection.GetSprite(0)->GetAnimation("A")->GetObject(0)->GetPicture(0)->GetSurface();
    Surface* third = collection.GetSprite(2)->GetAnimation("A")->GetObject(0)->GetPicture(0)->GetSurface();
    EXPECT_EQ(first, third);
    // Clearing gives back all three uses of the red bitmap and the one of the blue; an entry
    // leaves the cache when its last use goes.
    collection.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(SpriteFileTest, InspectorDecoderAgreesWithTheGame)
{
    std::vector<uint8_t> full = spritewriter::Encode(Rich());
    spritewriter::Collection back;
    std::string error;
    ASSERT_TRUE(spritewriter::Decode(full, &back, &error)) << error;
    // Encoding the decoded collection must give the same bytes again, so the decoder loses no
    // field, absent entry or switch.
    EXPECT_EQ(spritewriter::Encode(back), full);

    // Every early end after the magic text is refused, with a message that places it.
    for (size_t length = 28; length < full.size(); length++) {
        // 28 is the length field plus the magic text, so the first cut ends just before the
        // version. Unlike the game's loader, the decoder is also tried with the version or the
        // sprite count cut off.
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(length));
        error.clear();
        EXPECT_FALSE(spritewriter::Decode(cut, &back, &error)) << length;
        EXPECT_NE(error.find("byte"), std::string::npos) << length << ": " << error;
        EXPECT_TRUE(back.sprites.empty());
    }
    // Repeats the negative name length and the region flag of 2 from the earlier test, so that
    // decoder and game are held to the same reading of both.
    std::vector<uint8_t> region2 = Bytes()
                                       .Header()
                                       .Int(1).Int(1).Int(-5).Int(1).Text("A").Int(1).Int(1).Int(0)
                                       .Int(1).Int(1).Text("Data\\red.bmp").Int(0).Int(0).Int(2)
                                       .Int(1).Float(0.0f).Int(0).Int(0).Int(0).Int(0)
                                       .Int(0).Int(0).Int(0).Int(0).Int(0)
                                       .b;
    ASSERT_TRUE(spritewriter::Decode(region2, &back, &error)) << error;
    EXPECT_FALSE(back.sprites[0]->animations[0].layers[0]->pictures[0]->region.has_value());
    EXPECT_TRUE(collection.LoadFromFile(folder.WriteBytes(region2)));
}
