// SurfaceCacheTest.cpp: sorted table, use counts, loading once, failed loads and progress fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sprite/SpriteFixtures.h"
#include "engine/SurfaceCache.h"
#include "gfx/Surface.h"
#include "sprite/BitmapHandle.h"

namespace {

// Reads the table by index, so the result shows the cache's own order.
std::vector<std::string> Names(const SurfaceCache& cache)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < cache.GetCount(); i++) {
        names.push_back(cache.GetNameAt(i).CStr());
    }
    return names;
}

class SurfaceCacheTest : public ::testing::Test {
protected:
    // Only A, B and C exist on disk, so a test that needs a failing load can use any other name.
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"}) {
            folder.WriteBitmap(std::string("Data/") + name + ".BMP", fixtures::SolidBmp(2, 2, 0x1234));
        }
    }
    // Full paths in the upper case bitmap handles give the cache.
    String Path(const char* letter) { return (folder.GamePath("DATA\\") + letter + ".BMP").ToUpper(); }

    // Declared before the cache, so the folder and its fixed date last until the cache is gone.
    fixtures::SpriteFolder folder;
    SurfaceCache cache;
};

}  // namespace

TEST_F(SurfaceCacheTest, TableStaysSortedAndCountsUsers)
{
    fixtures::RecordingListener listener;
    cache.SetProgressListener(&listener);
    ASSERT_TRUE(cache.Acquire(Path("A")));
    ASSERT_TRUE(cache.Acquire(Path("C")));
    // B comes last but belongs in the middle, so the entry for C has to move up.
    ASSERT_TRUE(cache.Acquire(Path("B")));
    EXPECT_EQ(Names(cache), (std::vector<std::string>{Path("A").CStr(), Path("B").CStr(), Path("C").CStr()}));

    SurfaceRecord* b = cache.Find(Path("B"));
    ASSERT_NE(b, nullptr);
    // Kept to show that a second Acquire does not replace the surface and that the first Release
    // does not free it.
    Surface* loaded = b->surface;
    EXPECT_TRUE(cache.Acquire(Path("B")));
    EXPECT_EQ(b->useCount, 2);
    EXPECT_EQ(cache.Find(Path("B"))->surface, loaded);  // not loaded again
    EXPECT_EQ(listener.fractions.size(), 3u);           // nor reported

    EXPECT_TRUE(cache.Release(Path("B")));
    EXPECT_EQ(b->useCount, 1);
    EXPECT_FALSE(loaded->IsEmpty());
    // The count goes from 1 to 0 and the entry is removed, so neither b nor loaded may be used
    // after this line.
    EXPECT_TRUE(cache.Release(Path("B")));
    EXPECT_EQ(cache.Find(Path("B")), nullptr);
    EXPECT_FALSE(cache.Release(Path("B")));
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_EQ(cache.GetCapacity(), 3);  // never shrinks
}

TEST_F(SurfaceCacheTest, ProgressReportsEachNewEntryInTwentyFirsts)
{
    uint32_t bits = 0;
    // Copies the float's bits into an integer, so the constant is compared exactly and not within
    // a tolerance.
    memcpy(&bits, &SurfaceCache::kProgressStep, 4);
    EXPECT_EQ(bits, 0x3D430C31u);

    fixtures::RecordingListener listener;
    cache.SetProgressListener(&listener);
    cache.Acquire(Path("A"));
    cache.Acquire(Path("A"));
    cache.Acquire(Path("B"));
    // The repeated A reported nothing, so this is the third report and not the fourth: 3/21, about
    // 0.142857.
    cache.Acquire(folder.GamePath("DATA\\MISSING.BMP"));  // a failed load is still a new entry
    ASSERT_EQ(listener.fractions.size(), 3u);
    EXPECT_EQ(listener.fractions[0], 1.0f * SurfaceCache::kProgressStep);
    EXPECT_EQ(listener.fractions[1], 2.0f * SurfaceCache::kProgressStep);
    EXPECT_EQ(listener.fractions[2], 3.0f * SurfaceCache::kProgressStep);
    EXPECT_NEAR(listener.fractions[2], 0.142857f, 1e-6f);

    // A null listener turns the reports off; C is a new entry, yet the list stays at three.
    cache.SetProgressListener(nullptr);
    cache.Acquire(Path("C"));
    EXPECT_EQ(listener.fractions.size(), 3u);
}

TEST_F(SurfaceCacheTest, FailedLoadStaysCachedWithEmptySurface)
{
    String missing = folder.GamePath("DATA\\MISSING.BMP").ToUpper();
    // The first Acquire reports the failed load but still creates an entry with one user, which
    // needs its own Release.
    EXPECT_FALSE(cache.Acquire(missing));
    SurfaceRecord* record = cache.Find(missing);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->useCount, 1);
    EXPECT_TRUE(record->surface->IsEmpty());
    // True here means only that the entry was found. The load is not reported as failed again, so
    // a caller who needs pixels must check the surface for emptiness.
    EXPECT_TRUE(cache.Acquire(missing));
    EXPECT_EQ(record->useCount, 2);

    // A handle treats the empty surface as no bitmap at all.
    BitmapHandle handle;
    // A handle needs its cache before Acquire. As a local it is destroyed before the fixture's
    // cache, which it still uses at that point.
    handle.Bind(&cache);
    EXPECT_TRUE(handle.Acquire(missing));
    EXPECT_EQ(handle.GetSurface(), nullptr);
}

TEST_F(SurfaceCacheTest, ManyNamesKeepSortedOrderAndGrowByDoubling)
{
    // Names never loaded (no such files) still make entries; the order must match a sort.
    std::vector<std::string> names = {"M", "D", "X", "A", "Q", "B", "Z", "K", "C", "Y", "E", "AA", "", "MM", "L"};
    std::vector<int32_t> capacities;
    for (const std::string& name : names) {
        cache.Acquire(name.c_str());
        // Notes a capacity only when it changes. Each growth gives twice the old size plus one, 1,
        // 3, 7, 15, and the fifteen names fill the last table exactly.
        if (capacities.empty() || capacities.back() != cache.GetCapacity()) {
            capacities.push_back(cache.GetCapacity());
        }
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names(cache), sorted);
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 3, 7, 15}));
    for (const std::string& name : names) {
        EXPECT_NE(cache.Find(name.c_str()), nullptr) << name;
    }
    // "N" would lie between "MM" and "Q", so this is a miss inside the table and not at one of its
    // ends.
    EXPECT_EQ(cache.Find("N"), nullptr);
    // Drops all entries although each still has a user, and gives up the table too, whereas
    // Release keeps the capacity.
    cache.Empty();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.GetCapacity(), 0);
    // A release that comes after the emptying finds no entry and returns false.
    EXPECT_FALSE(cache.Release("A"));
}

TEST_F(SurfaceCacheTest, HandlesShareOneBitmapWhateverTheSpelling)
{
    BitmapHandle first;
    BitmapHandle second;
    first.Bind(&cache);
    second.Bind(&cache);
    // The handle turns the path into upper case before it asks the cache, as GetName shows below,
    // so both spellings lead to one entry.
    ASSERT_TRUE(first.Acquire(folder.GamePath("Data\\a.bmp")));
    ASSERT_TRUE(second.Acquire(Path("A")));
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(first.GetSurface(), second.GetSurface());
    EXPECT_EQ(first.GetName(), Path("A"));
    EXPECT_TRUE(first.Release());
    // An empty handle reports success and leaves the count alone; otherwise this call would take
    // away the use held by the second handle.
    EXPECT_TRUE(first.Release());  // holding nothing
    EXPECT_EQ(cache.Find(Path("A"))->useCount, 1);
    // Switching a handle to another bitmap lets go of the first.
    ASSERT_TRUE(second.Acquire(Path("B")));
    // The second handle was the last user of A, so switching it to B removed the entry.
    EXPECT_EQ(cache.Find(Path("A")), nullptr);

    BitmapHandle unbound;
    // Without a cache to ask, Acquire fails and the handle stays empty.
    EXPECT_FALSE(unbound.Acquire(Path("A")));
    EXPECT_EQ(unbound.GetSurface(), nullptr);
}
