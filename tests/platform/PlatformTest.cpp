// PlatformTest.cpp: case-insensitive game paths, the program path, ticks, the generator, threads, pixel memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "data/ProgramFolder.h"
#include "platform/Window.h"

TEST(PlatformFiles, GamePathsIgnoreCase)
{
    ScratchFolder folder;
    folder.Write("Data/std.gan", {1, 2, 3});
    String base = ProgramFolder();
    for (const char* rel : {"Data\\std.gan", "DATA\\STD.GAN", "data\\Std.Gan"}) {
        PlatFile* f = PlatOpenRead((base + rel).CStr());
        ASSERT_NE(f, nullptr) << rel;
        unsigned char buf[8];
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

namespace {

// Gives the program folder and its Data folder a change time long past, the same each call: a listing
// scanned now is kept, and a change the clock's tick hides (time put back) is caught by nothing else.
void Settle(const ScratchFolder& folder)
{
    auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    past = std::chrono::time_point_cast<std::chrono::seconds>(past);
    std::filesystem::last_write_time(folder / "", past);
    std::filesystem::last_write_time(folder / "Data", past);
}

}  // namespace

TEST(PlatformFiles, KeptFolderListingsSeeEveryChange)
{
    struct Case {
        const char* what;
        bool byGame;  // the game's own change: its time is hidden afterwards
        std::function<void(const String&, const ScratchFolder&)> change;
        const char* path;  // looked up in another case than the change used
    };
    auto create = [](const String& data, const ScratchFolder&) {
        PlatClose(PlatCreateWrite((data + "Sound.dat").CStr()));
    };
    auto rename = [](const String& data, const ScratchFolder&) {
        PlatRenameFile((data + "Old.dat").CStr(), (data + "New.dat").CStr());
    };
    auto other = [](const String&, const ScratchFolder& folder) { folder.Write("Data/Other.bmp", {1}); };
    const Case cases[] = {
        {"created", true, create, "DATA\\SOUND.DAT"},
        {"renamed", true, rename, "data\\NEW.DAT"},
        {"made by another program", false, other, "Data\\OTHER.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        folder.Write("Data/Old.dat", {1});
        Settle(folder);
        String base = ProgramFolder();
        ASSERT_TRUE(PlatFileExists((base + "DATA\\OLD.DAT").CStr()));  // scans and keeps both listings
        c.change(base + "Data\\", folder);
        if (c.byGame) {
            Settle(folder);
        }
        EXPECT_TRUE(PlatFileExists((base + c.path).CStr()));
    }
}

namespace {

std::vector<std::string> changes;

void RecordChange(const char* realPath, bool gone)
{
    std::string p(realPath);
    changes.push_back((gone ? "gone " : "put ") + p.substr(p.find_last_of('/') + 1));
}

}  // namespace

TEST(PlatformFiles, ChangeHookHearsEveryFileThatChangesUnderItsName)
{
    ScratchFolder folder;
    folder.Write("Data/Old.dat", {1});
    String data = ProgramFolder() + "Data\\";
    changes.clear();
    PlatSetFileChangeHook(RecordChange);
    PlatFile* w = PlatCreateWrite((data + "New.dat.tmp").CStr());
    ASSERT_NE(w, nullptr);
    PlatWrite(w, "ab", 2);
    EXPECT_TRUE(changes.empty());  // told at the close, once the bytes are there
    PlatClose(w);
    PlatClose(PlatOpenRead((data + "New.dat.tmp").CStr()));  // a read changes nothing
    EXPECT_TRUE(PlatRenameFile((data + "New.dat.tmp").CStr(), (data + "Old.dat").CStr()));
    EXPECT_TRUE(RemoveFile(data + "Old.dat"));
    EXPECT_FALSE(RemoveFile(data + "Old.dat"));  // nothing there: nothing told
    EXPECT_FALSE(PlatRenameFile((data + "Missing").CStr(), (data + "Old.dat").CStr()));
    PlatSetFileChangeHook(nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"put New.dat.tmp", "gone New.dat.tmp", "put Old.dat", "gone Old.dat"}));
}

// A stale entry where a new file goes is replaced, never written through: a link keeps its target
// as it was, a FIFO is not opened (it would block without a reader), a folder refuses the create.
TEST(PlatformFiles, CreateWriteReplacesStaleEntries)
{
    enum Stale { kFile, kLink, kFifo, kFolder };
    for (Stale stale : {kFile, kLink, kFifo, kFolder}) {
        SCOPED_TRACE(stale);
        ScratchFolder folder;
        folder.Write("outside.dat", {'o', 'l', 'd'});
        std::string entry = (folder / "Data/State.tmp").string();
        int reader = -1;
        switch (stale) {
            case kFile: folder.Write("Data/State.tmp", {'o', 'l', 'd'}); break;
            case kLink: std::filesystem::create_symlink(folder / "outside.dat", entry); break;
            case kFifo:
                ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
                reader = open(entry.c_str(), O_RDONLY | O_NONBLOCK);  // an open for writing there would not block
                break;
            case kFolder: std::filesystem::create_directories(entry + "/inside"); break;
        }
        PlatFile* f = PlatCreateWrite((ProgramFolder() + "Data\\State.tmp").CStr());
        if (stale == kFolder) {
            EXPECT_EQ(f, nullptr);
            EXPECT_STREQ(PlatLastFileError(), strerror(EISDIR));
            EXPECT_TRUE(std::filesystem::is_directory(entry + "/inside"));
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(PlatWrite(f, "new", 3), 3);
            EXPECT_TRUE(PlatClose(f));
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(entry)));
            EXPECT_EQ(folder.Read("Data/State.tmp"), std::vector<unsigned char>({'n', 'e', 'w'}));
        }
        EXPECT_EQ(folder.Read("outside.dat"), std::vector<unsigned char>({'o', 'l', 'd'}));
        if (reader >= 0) {
            close(reader);
        }
    }
}

TEST(PlatformFiles, ProgramFolderKeepsTrailingBackslash)
{
    ScratchFolder folder;
    String base = ProgramFolder();
    ASSERT_GT(base.Length(), 1);
    EXPECT_EQ(base.At(0), '\\');
    EXPECT_EQ(base.At(base.Length() - 1), '\\');
    // A folder longer than the first, short ask comes whole from the second.
    std::filesystem::path deep = folder / std::string(200, 'a') / std::string(200, 'b');
    std::filesystem::create_directories(deep);
    PlatSetProgramFolder(deep.c_str());
    String full = ProgramFolder();
    std::string expected = deep.string() + "/";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(std::string(full.CStr()), expected);
    PlatSetProgramFolder(nullptr);
    String own = ProgramFolder();
    EXPECT_EQ(own.At(own.Length() - 1), '\\');
}

TEST(PlatformTime, VirtualTicksMoveOnlyWhenAdvanced)
{
    PlatUseVirtualTicks(0xFFFFFFFAu);
    uint32_t before = PlatGetTickCount();
    PlatAdvanceTicks(11);
    EXPECT_EQ(PlatGetTickCount() - before, 11u);  // wraps
    EXPECT_EQ(PlatGetTickCount(), 5u);
}

// A child stops itself; the parent lets it stand for 1.5 s and continues it. The child's real ticks
// across the stop must have moved by far less than that (the exit status says so).
TEST(PlatformTime, TimeWhileStoppedIsLeftOut)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlatSkipStoppedTime();
        uint32_t before = PlatGetRealTickCount();
        raise(SIGSTOP);
        uint32_t after = PlatGetRealTickCount();
        _exit(after - before < 500 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stop counted as time";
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
    for (int i = 0; i < 10000 && runs.load() < 2; i++) {
        PlatSleep(1);
    }
    EXPECT_EQ(runs.load(), 2);
}

// Pixel blocks of every size class (heap, shared chunk, a mapping of their own) keep their bytes while
// their neighbours go back in any order, and the room they leave serves new blocks.
TEST(PlatformPixels, BlocksKeepTheirBytesWhateverOrderNeighboursGoBack)
{
    const size_t sizes[] = {100, 64 * 1024, 64 * 1024 + 1, 153600, 153600, 700000, 5000, 1024 * 1024 + 1, 300001};
    struct Block {
        uint8_t* memory;
        size_t bytes;
        uint8_t fill;
    };
    auto intact = [](const Block& b) {
        for (size_t i = 0; i < b.bytes; i++) {
            if (b.memory[i] != b.fill) {
                return false;
            }
        }
        return true;
    };
    // The latest block's room serves the next one, which must not reach into the block before it.
    Block first{static_cast<uint8_t*>(PlatAllocatePixels(sizes[1])), sizes[1], 7};
    ASSERT_NE(first.memory, nullptr);
    std::memset(first.memory, first.fill, first.bytes);
    for (size_t bytes : sizes) {
        uint8_t* latest = static_cast<uint8_t*>(PlatAllocatePixels(bytes));
        ASSERT_NE(latest, nullptr);
        std::memset(latest, 9, bytes);
        PlatFreePixels(latest, bytes);
    }
    EXPECT_TRUE(intact(first));
    PlatFreePixels(first.memory, first.bytes);

    for (int round = 0; round < 3; round++) {
        std::vector<Block> live;
        for (int copy = 0; copy < 4; copy++) {
            for (size_t bytes : sizes) {
                uint8_t* memory = static_cast<uint8_t*>(PlatAllocatePixels(bytes));
                ASSERT_NE(memory, nullptr) << bytes;
                EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 64, 0u) << bytes;
                uint8_t fill = static_cast<uint8_t>(live.size() + 1);
                std::memset(memory, fill, bytes);
                live.push_back({memory, bytes, fill});
            }
        }
        // Every third, then the latest first, then the rest: interior, top-of-chunk and last blocks.
        std::vector<size_t> order;
        for (size_t i = 0; i < live.size(); i += 3) {
            order.push_back(i);
        }
        for (size_t i = live.size(); i-- > 0;) {
            if (i % 3 != 0 && (round == 1 || i % 2 == 0)) {
                order.push_back(i);
            }
        }
        for (size_t i = 0; i < live.size(); i++) {
            if (std::find(order.begin(), order.end(), i) == order.end()) {
                order.push_back(i);
            }
        }
        // Every other block that goes is followed by a new one of its size, in whatever room is free.
        std::vector<Block> added;
        for (size_t k = 0; k < order.size(); k++) {
            Block& gone = live[order[k]];
            size_t bytes = gone.bytes;
            PlatFreePixels(gone.memory, bytes);
            gone.memory = nullptr;
            if (k % 2 == 0) {
                uint8_t* memory = static_cast<uint8_t*>(PlatAllocatePixels(bytes));
                ASSERT_NE(memory, nullptr) << bytes;
                std::memset(memory, static_cast<uint8_t>(200 + k % 50), bytes);
                added.push_back({memory, bytes, static_cast<uint8_t>(200 + k % 50)});
            }
            for (const std::vector<Block>* list : {&live, &added}) {
                for (const Block& b : *list) {
                    if (b.memory != nullptr) {
                        ASSERT_TRUE(intact(b)) << "block of " << b.bytes << " bytes after " << k + 1 << " went back";
                    }
                }
            }
        }
        for (const Block& b : added) {
            PlatFreePixels(b.memory, b.bytes);
        }
    }
}

// Paths the game upper-cases whole: the program folder's own prefix is recognised without case, and
// only what lies below it is matched so.
TEST(PlatformFiles, CaseSiblingOfTheProgramFolderIsNeverRead)
{
    ScratchFolder outer;
    outer.Write("game/Data/std.gan", {1});
    outer.Write("GAME/Data/std.gan", {2, 2});  // a sibling differing only in case, planted by anyone
    PlatSetProgramFolder((outer / "game").c_str());
    String upper = (ProgramFolder() + "Data\\std.gan").ToUpper();
    PlatFile* f = PlatOpenRead(upper.CStr());
    ASSERT_NE(f, nullptr);
    unsigned char buf[4];
    EXPECT_EQ(PlatRead(f, buf, 4), 1);
    PlatClose(f);
    // A path outside the program folder is the file system's own: no case is ignored there.
    outer.Write("other/x", {3});
    EXPECT_EQ(PlatOpenRead((outer / "OTHER/X").c_str()), nullptr);
}

TEST(PlatformFiles, PathsBelowTheProgramFolderStayBelowIt)
{
    ScratchFolder folder;
    folder.Write("Data/a.bmp", {1});
    char real[4096];
    String base = ProgramFolder();
    struct Case {
        const char* rel;
        bool resolves;
    } cases[] = {{"Data\\..\\Data\\A.BMP", true}, {".\\data\\a.bmp", true}, {"..\\x", false},
                 {"Data\\..\\..\\x", false}};
    for (const Case& c : cases) {
        int32_t n = PlatResolvePath((base + c.rel).CStr(), real, sizeof real);
        EXPECT_EQ(n > 0, c.resolves) << c.rel << " -> " << real;
        if (c.resolves) {
            EXPECT_EQ(std::string(real), (folder / "Data/a.bmp").string()) << c.rel;
        }
    }
}

TEST(PlatformFiles, DoubleScreenMarkerIsARegularFile)
{
    ScratchFolder folder;
    EXPECT_FALSE(PlatHasDoubleScreen());
    std::filesystem::create_directory(folder / "Double.qtx");
    EXPECT_FALSE(PlatHasDoubleScreen()) << "a folder named Double.qtx is no marker";
    std::filesystem::remove(folder / "Double.qtx");
    folder.Write("double.QTX", {});  // found without case, like every game path below the folder
    EXPECT_TRUE(PlatHasDoubleScreen());
}

TEST(PlatformFiles, FoldersSetApartReadThePackAndWriteTheState)
{
    ScratchFolder outer;
    outer.Write("pack/Data/std.gan", {1, 2});
    outer.Write("state/Data/keep", {});
    PlatSetFolders((outer / "pack").c_str(), (outer / "state").c_str());
    String base = ProgramFolder();
    std::string state = (outer / "state").string() + "/";
    std::replace(state.begin(), state.end(), '/', '\\');
    EXPECT_EQ(std::string(base.CStr()), state);  // the program folder is the state folder, in game form
    PlatFile* f = PlatOpenRead((base + "DATA\\STD.GAN").CStr());
    ASSERT_NE(f, nullptr);
    PlatClose(f);
    PlatFile* w = PlatCreateWrite((base + "Data\\Sound.dat").CStr());
    ASSERT_NE(w, nullptr);
    PlatClose(w);
    EXPECT_TRUE(outer.Exists("state/Data/Sound.dat"));
    EXPECT_FALSE(outer.Exists("pack/Data/Sound.dat"));
    PlatSetProgramFolder(nullptr);
}
