// SafeFileTest.cpp: a replaced file is either the old one or the new one; failures leave no temporary behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "scenes/SceneFixtures.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "scenes/EditNameScene.h"
#include "scenes/HighScoreTable.h"
#include "scenes/SoundSetting.h"

using scenefix::Bytes;

namespace {

TEST(SafeFile, CommitReplacesAbandonKeeps)
{
    ScratchFolder folder;
    folder.Write("Data/State.dat", Bytes("old"));
    String path = ProgramFolder() + "Data\\State.dat";
    {
        SafeFileOutputStream out;
        ASSERT_TRUE(out.Open(path));
        EXPECT_EQ(out.Write("new!", 4), 4);
        EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("old"));  // untouched until the commit
        out.Abandon();
    }
    EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("old"));
    {
        SafeFileOutputStream out;  // dropped without a commit: abandoned
        ASSERT_TRUE(out.Open(path));
        out.Write("new!", 4);
    }
    EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("old"));
    SafeFileOutputStream out;
    ASSERT_TRUE(out.Open(path));
    out.Write("new!", 4);
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(folder.Read("Data/State.dat"), Bytes("new!"));
    EXPECT_FALSE(folder.Exists("Data/State.dat.tmp"));
}

TEST(SafeFile, NoFolderOrAFolderAtTheNameIsRefusedAtOpen)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "Data/Busy.dat/inside");  // there, and no file to read
    SafeFileOutputStream out;
    EXPECT_FALSE(out.Open(ProgramFolder() + "Data\\Busy.dat"));
    EXPECT_FALSE(out.Commit());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Data/Busy.dat/inside"));

    SafeFileOutputStream nowhere;
    EXPECT_FALSE(nowhere.Open(ProgramFolder() + "Missing\\State.dat"));
    EXPECT_FALSE(nowhere.Commit());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Data"), {}), 1)
        << "a temporary was left behind";
}

// The lines of `text` that contain `part`.
int CountLines(const std::string& text, const std::string& part)
{
    int n = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        n += text.substr(at, end - at).find(part) != std::string::npos;
        at = end + 1;
    }
    return n;
}

// What `run` writes on stderr, taken through a pipe (no file: a size limit would stop it).
std::string Stderr(const std::function<void()>& run)
{
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::string();
    }
    std::fflush(stderr);
    int saved = dup(2);
    dup2(ends[1], 2);
    close(ends[1]);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char piece[512];
    for (ssize_t n; (n = read(ends[0], piece, sizeof piece)) > 0;) {
        text.append(piece, static_cast<size_t>(n));
    }
    close(ends[0]);
    return text;
}

std::string LogText(const ScratchFolder& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Log")) {
        std::vector<unsigned char> bytes = folder.Read("Log/" + entry.path().filename().string());
        all.append(bytes.begin(), bytes.end());
    }
    return all;
}

struct Writer {
    const char* file;  // below the program folder
    std::function<void(scenefix::Game&)> write;
};

// Takes every temporary's name away as soon as it is made (a writer of an older build did this to
// the others'), so that the rename has nothing to move.
void DropTemporaries(SafeFileStep step, const String&)
{
    if (step != kSafeFileCreated) {
        return;
    }
    std::string data = std::string(ProgramFolder().CStr()) + "Data";
    for (char& c : data) {
        c = c == '\\' ? '/' : c;
    }
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().extension() == ".tmp") {
            std::filesystem::remove(entry.path());
        }
    }
}

// Every state file's writer, each run twice with its temporary taken away: the save fails, the old
// file stays, and the reason is given once on stderr and once in the log.
TEST(SafeFile, EveryStateFileReportsAFailedWriteOnce)
{
    const Writer writers[] = {
        {"Data/Highscore.dat", [](scenefix::Game&) { HighScoreTables().Save(ProgramFolder() + "Data\\Highscore.dat"); }},
        {"Data/Sound.dat", [](scenefix::Game&) { WriteSoundSetting(0); }},
        {"Data/Continue.dat", [](scenefix::Game&) { Board board; WriteContinueFile(&board, 5.0f); }},
        {"Data/Continue.dat", [](scenefix::Game& game) {  // the name entry's record shares the name
             EditNameScene scene;
             game.Attach(&scene);
             scene.Unload();
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.file);
        scenefix::Game game;
        std::filesystem::create_directories(game.folder / "Log");
        game.folder.Write(w.file, Bytes("old"));
        std::string err = Stderr([&] {
            SetSafeFileStepHook(DropTemporaries);
            w.write(game);
            w.write(game);
            SetSafeFileStepHook(nullptr);
        });
        std::string line = std::string(w.file) + ": " + strerror(ENOENT);
        EXPECT_EQ(CountLines(err, line), 1) << err;
        EXPECT_EQ(CountLines(err, "could not save"), 1) << err;
        EXPECT_EQ(CountLines(LogText(game.folder), line), 1);
        EXPECT_EQ(game.folder.Read(w.file), Bytes("old"));
    }
}

// A full disk fails the commit; the target keeps its bytes and the reason names the file's size limit.
TEST(SafeFile, FullDiskKeepsTheOldFileAndSaysWhy)
{
    ScratchFolder folder;
    folder.Write("Data/Sound.dat", Bytes("old"));
    std::string err = Stderr([] {
        FileSizeLimit full(0);
        EXPECT_FALSE(WriteSoundSetting(1));
    });
    EXPECT_EQ(CountLines(err, std::string("Data/Sound.dat: ") + strerror(EFBIG)), 1) << err;
    EXPECT_EQ(folder.Read("Data/Sound.dat"), Bytes("old"));
}

}  // namespace
