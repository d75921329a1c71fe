// PlatformTest.cpp: case-insensitive game paths, the program path, ticks, the generator, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "TestSupport.h"
#include "data/ProgramFolder.h"

// Covers the platform calls under the game: opening, creating and removing files by backslash
// paths, the tick counter, the random generator and threads. The file tests make a ScratchFolder
// before asking ProgramFolder() for the base, so the paths built on it land in the scratch folder.
// Ticks and the generator are global state, so a test sets its own start value before reading
// them.
TEST(PlatformFiles, GamePathsIgnoreCase)
{
    ScratchFolder folder;
    folder.Write("Data/std.gan", {1, 2, 3});
    String base = ProgramFolder();
    for (const char* rel : {"Data\\std.gan", "DATA\\STD.GAN", "data\\Std.Gan"}) {
        PlatFile* f = PlatOpenRead((base + rel).CStr());
        ASSERT_NE(f, nullptr) << rel;
        unsigned char buf[8];
        // Asking for 8 bytes of a 3-byte file is no failure: the read returns the 3 it got.
        EXPECT_EQ(PlatRead(f, buf, 8), 3);
        EXPECT_TRUE(PlatClose(f));
    }
    // A new file lands in the existing folder, whatever case the path gives it.
    PlatFile* w = PlatCreateWrite((base + "DATA\\Sound.dat").CStr());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PlatWrite(w, "abcd", 4), 4);
    PlatClose(w);
    EXPECT_TRUE(folder.Exists("Data/Sound.dat"));
    EXPECT_TRUE(RemoveFile(base + "data\\sound.DAT"));
    EXPECT_FALSE(folder.Exists("Data/Sound.dat"));
    EXPECT_EQ(PlatOpenRead((base + "Data").CStr()), nullptr);  // a folder is no file
    EXPECT_EQ(PlatOpenRead((base + "Data\\missing").CStr()), nullptr);
}

TEST(PlatformFiles, ProgramFolderKeepsTrailingBackslash)
{
    ScratchFolder folder;
    String base = ProgramFolder();
    ASSERT_GT(base.Length(), 1);
    EXPECT_EQ(base.At(0), '\\');
    EXPECT_EQ(base.At(base.Length() - 1), '\\');
    // With the folder set to null the result must still end in a backslash, because callers append
    // names like Data\std.gan directly.
    PlatSetProgramFolder(nullptr);
    String own = ProgramFolder();
    EXPECT_EQ(own.At(own.Length() - 1), '\\');
}

TEST(PlatformTime, VirtualTicksMoveOnlyWhenAdvanced)
{
    // Six ticks short of 2^32, so advancing 11 passes zero and ends at 5; the unsigned difference
    // is still 11.
    PlatUseVirtualTicks(0xFFFFFFFAu);
    uint32_t before = PlatGetTickCount();
    PlatAdvanceTicks(11);
    EXPECT_EQ(PlatGetTickCount() - before, 11u);  // wraps
    EXPECT_EQ(PlatGetTickCount(), 5u);
}

TEST(PlatformRandom, SeededSequenceRepeatsAndIsNonNegative)
{
    PlatSeedRandom(42);
    int32_t first[16];
    for (int32_t& v : first) {
        v = PlatRandom();
        EXPECT_GE(v, 0);
    }
    PlatSeedRandom(42);
    for (int32_t v : first) {
        EXPECT_EQ(PlatRandom(), v);
    }
}

TEST(PlatformThreads, EntryRunsWithItsArgumentJoinedOrDetached)
{
    static std::atomic<int> runs{0};  // static: the detached thread may outlive a failed wait
    auto entry = [](void* argument) { static_cast<std::atomic<int>*>(argument)->fetch_add(1); };
    PlatThread* joined = PlatStartThread(entry, &runs);
    ASSERT_NE(joined, nullptr);
    PlatJoinThread(joined);
    EXPECT_EQ(runs.load(), 1);
    PlatThread* detached = PlatStartThread(entry, &runs);
    ASSERT_NE(detached, nullptr);
    PlatDetachThread(detached);  // the handle goes at once; the thread runs on
    // A detached thread can't be joined, so its count is polled; the bound turns a thread that
    // never runs into a failure, not a hang.
    for (int i = 0; i < 10000 && runs.load() < 2; i++) {
        PlatSleep(1);
    }
    EXPECT_EQ(runs.load(), 2);
}
