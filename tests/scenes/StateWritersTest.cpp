// StateWritersTest.cpp: two games writing one state folder at once, one of them stopped at each step of
// its save while the other saves: every file stays whole, and both games' high scores are filed.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "scenes/HighScoreTable.h"
#include "scenes/SoundSetting.h"

namespace {

namespace fs = std::filesystem;

// Stops the first writer at one step until the second has saved or is waiting for the folder lock.
class Interleave {
public:
    static Interleave* current;

    SafeFileStep pauseAt = kSafeFileLocked;
    std::mutex lock;
    std::condition_variable changed;
    bool firstPaused = false;
    bool firstGoes = false;
    bool secondSettled = false;  // saved, or waiting for the lock

    static void Hook(SafeFileStep step, const String&) { current->At(step); }

    void At(SafeFileStep step)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (std::this_thread::get_id() == first && step == pauseAt && !firstPaused) {
            firstPaused = true;
            changed.notify_all();
            changed.wait(hold, [this] { return firstGoes; });
        } else if (std::this_thread::get_id() != first && step == kSafeFileLockBusy) {
            secondSettled = true;
            changed.notify_all();
        }
    }

    // Runs `a` until it pauses (or ends without reaching the step), then `b`, then lets `a` go on.
    void Run(const std::function<void()>& a, const std::function<void()>& b)
    {
        std::thread ta([&] {
            {
                std::lock_guard<std::mutex> hold(lock);
                first = std::this_thread::get_id();
            }
            a();
            std::lock_guard<std::mutex> hold(lock);
            firstPaused = true;  // ended: nothing to wait for
            changed.notify_all();
        });
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return firstPaused; });
        }
        std::thread tb([&] {
            b();
            std::lock_guard<std::mutex> hold(lock);
            secondSettled = true;
            changed.notify_all();
        });
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return secondSettled; });
            firstGoes = true;
            changed.notify_all();
        }
        ta.join();
        tb.join();
    }

private:
    std::thread::id first;
};

Interleave* Interleave::current = nullptr;

const SafeFileStep kSteps[] = {kSafeFileLocked, kSafeFileCreated, kSafeFileFlushed, kSafeFileRenamed,
                               kSafeFileDone};

String Path(const char* name) { return ProgramFolder() + "Data\\" + name; }

// The tables as a file holds them, or none (false) when the file is not whole.
bool ReadTables(HighScoreTables* tables)
{
    FileInputStream in(Path("Highscore.dat"));
    return in.IsOpen() && tables->Read(&in) && in.Tell() == in.Size();
}

bool Holds(const HighScoreTables& tables, int32_t table, int32_t score, const char* name)
{
    const HighScoreTable& t = tables.Table(table);
    for (int32_t i = 0; i < t.Count(); ++i) {
        if (t.Get(i).score == score && t.Get(i).name == String(name)) {
            return true;
        }
    }
    return false;
}

// A game's high score visit: the tables read, its score filed, then saved on leaving.
void FileScore(int32_t table, int32_t score, const char* name)
{
    HighScoreTables tables;
    tables.Load(Path("Highscore.dat"));
    tables.File(table, score, name);
    EXPECT_TRUE(tables.Save(Path("Highscore.dat")));
}

class StateWriters : public ::testing::Test {
protected:
    void SetUp() override { SetSafeFileStepHook(Interleave::Hook); }
    void TearDown() override
    {
        SetSafeFileStepHook(nullptr);
        Interleave::current = nullptr;
    }

    // The Data folder holds only finished files (and the lock): no temporary survives either writer.
    static void ExpectNoTemporary(const ScratchFolder& folder)
    {
        for (const auto& entry : fs::directory_iterator(folder / "Data")) {
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
    }
};

TEST_F(StateWriters, BothGamesScoresAreFiledWhereverTheFirstStops)
{
    for (SafeFileStep step : kSteps) {
        SCOPED_TRACE(step);
        ScratchFolder folder;
        Interleave run;
        run.pauseAt = step;
        Interleave::current = &run;
        // Both games read the default tables before either saves; each files a score of its own.
        run.Run([] { FileScore(0, 150000, "AAA"); }, [] { FileScore(0, 160000, "BBB"); });
        HighScoreTables tables;
        ASSERT_TRUE(ReadTables(&tables));
        EXPECT_TRUE(Holds(tables, 0, 150000, "AAA"));
        EXPECT_TRUE(Holds(tables, 0, 160000, "BBB"));
        EXPECT_EQ(tables.Table(0).Count(), 5);
        ExpectNoTemporary(folder);
    }
}

// Each other state file, written by two games at once: the file is one game's or the other's, whole.
TEST_F(StateWriters, EveryStateFileIsOneWritersWhole)
{
    struct Case {
        const char* name;
        std::function<void()> a, b;
        std::function<bool()> whole;
    };
    const Case cases[] = {
        {"sound", [] { WriteSoundSetting(0); }, [] { WriteSoundSetting(1); },
         [] {
             FileInputStream in(Path("Sound.dat"));
             return in.Size() == 4;
         }},
        {"saved game", [] { Board board; WriteContinueFile(&board, 10.0f); },
         [] { Board board; WriteContinueFile(&board, 20.0f); },
         [] {
             Board* board = nullptr;
             float clock = 0.0f;
             bool read = ReadContinueFile(board, clock);
             delete board;
             return read && (clock == 10.0f || clock == 20.0f);
         }},
        {"saved game and name record", [] { Board board; WriteContinueFile(&board, 10.0f); },
         [] { WriteNameRecord(false, "NAME"); },
         [] {
             Board* board = nullptr;
             float clock = 0.0f;
             String name;
             bool whole = false;
             bool saved = ReadContinueFile(board, clock);
             delete board;
             return saved || (ReadNameRecord(18, &name, &whole) && whole && name == String("NAME"));
         }},
    };
    for (const Case& c : cases) {
        for (SafeFileStep step : kSteps) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(step));
            ScratchFolder folder;
            Interleave run;
            run.pauseAt = step;
            Interleave::current = &run;
            run.Run(c.a, c.b);
            EXPECT_TRUE(c.whole());
            ExpectNoTemporary(folder);
        }
    }
}

// A folder lock that cannot be had (here a folder at the lock's name, as ENOLCK on a network file
// system): said once, and the writes go on unlocked; they still never touch each other's temporary,
// so every file stays whole.
TEST_F(StateWriters, WithoutTheLockFilesStayWholeAndTheLossIsSaid)
{
    for (SafeFileStep step : kSteps) {
        SCOPED_TRACE(step);
        ScratchFolder folder(true);
        fs::create_directories(folder / "Data/.lock/inside");
        Interleave run;
        run.pauseAt = step;
        Interleave::current = &run;
        testing::internal::CaptureStderr();
        run.Run([] { FileScore(0, 150000, "AAA"); }, [] { FileScore(0, 160000, "BBB"); });
        std::string err = testing::internal::GetCapturedStderr();
        HighScoreTables tables;
        ASSERT_TRUE(ReadTables(&tables));
        EXPECT_TRUE(Holds(tables, 0, 150000, "AAA") || Holds(tables, 0, 160000, "BBB"));
        ExpectNoTemporary(folder);
        EXPECT_NE(err.find("cannot lock the state folder"), std::string::npos) << err;
    }
}

// The file turns unreadable once the save holds the lock (another program put something else in its
// place): it is not written over, and the tables shown keep their scores, the one to file included.
fs::path spoiled;

void SpoilTheFileOnLock(SafeFileStep step, const String&)
{
    if (step == kSafeFileLocked) {
        fs::remove(spoiled);
        fs::create_directories(spoiled);  // opens, but reads fail
    }
}

TEST(StateFolder, FileUnreadableAtSaveKeepsTheTablesShown)
{
    ScratchFolder folder;
    FileScore(0, 150000, "AAA");
    HighScoreTables tables;
    tables.Load(Path("Highscore.dat"));
    tables.File(0, 160000, "BBB");
    spoiled = folder / "Data/Highscore.dat";
    SetSafeFileStepHook(SpoilTheFileOnLock);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tables.Save(Path("Highscore.dat")));
    testing::internal::GetCapturedStderr();
    SetSafeFileStepHook(nullptr);
    EXPECT_TRUE(fs::is_directory(folder / "Data/Highscore.dat"));
    EXPECT_TRUE(Holds(tables, 0, 150000, "AAA"));
    EXPECT_TRUE(Holds(tables, 0, 160000, "BBB"));
}

// Temporaries that dead writers left are removed by the next writer that holds the lock; one that a
// live writer without the lock holds is never removed by a writer without it either.
TEST(StateFolder, StaleTemporariesGoWithTheLockOnly)
{
    ScratchFolder folder;
    folder.Write("Data/Highscore.dat.4242-7.tmp", {1});
    folder.Write("Data/Highscore.dat.tmp", {2});   // an older build's fixed name
    folder.Write("Data/Sound.dat.4242-8.tmp", {3});  // another file's: left to its own writer
    EXPECT_TRUE(HighScoreTables().Save(Path("Highscore.dat")));
    EXPECT_FALSE(folder.Exists("Data/Highscore.dat.4242-7.tmp"));
    EXPECT_FALSE(folder.Exists("Data/Highscore.dat.tmp"));
    EXPECT_TRUE(folder.Exists("Data/Sound.dat.4242-8.tmp"));

    fs::remove(folder / "Data/.lock");
    fs::create_directories(folder / "Data/.lock");  // no lock to be had now
    folder.Write("Data/Sound.dat.4242-9.tmp", {4});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteSoundSetting(0));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(folder.Exists("Data/Sound.dat.4242-8.tmp"));
    EXPECT_TRUE(folder.Exists("Data/Sound.dat.4242-9.tmp"));
}

}  // namespace
