// DamagedFilesTest.cpp: a damaged file of every kind, dropped into the data folder, leaves the game
// running with its documented default, which is what the game does when that file is missing.
//
// Each test walks the headless game twice through the same script on a copy of the data pack: once
// with the file missing, once with it damaged. Both runs must end with status 0 and show the same
// screens at every screenshot; then the test checks what the damaged run logged and left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GameRun.h"
#include "data/ProgramFolder.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "platform/Platform.h"
#include "scenes/HighScoreTable.h"

namespace {

using namespace reliability;

const char* const kShots[] = {"01-load", "02-menu", "03-options", "04-highscores", "05-levels",
                              "06-level", "07-name", "08-table"};
const char* const kName = "RELY";

// The walk of every test: loading, menu, options and back, high scores and back, a whole level of
// level 1 (or a saved game continued, when one was offered) with a new high score and a name, the
// table, Exit. Positions are those of the generated data pack.
std::string Walk()
{
    return "wait 1\nshot 01-load.bmp\nwait 4\ntap 120 160\nwait 1.5\nshot 02-menu.bmp\n"
           "tap 120 217\nwait 0.3\ntap 120 217\nwait 1.5\nshot 03-options.bmp\n"
           "tap 120 263\nwait 0.3\ntap 120 263\nwait 2\n"
           "tap 120 145\nwait 0.3\ntap 120 145\nwait 3\nshot 04-highscores.bmp\ntap 176 295\nwait 2\n"
           "tap 120 109\nwait 1.5\nshot 05-levels.bmp\ntap 120 118\nwait 2\n" +
           Picks(20.0) + "shot 06-level.bmp\n" + Picks(270.0) +
           "wait 16\nshot 07-name.bmp\ntype " + kName + "\nwait 0.3\ntap 196 246\n"  // End keeps a typed name
           "wait 3\nshot 08-table.bmp\ntap 176 295\nwait 2\n"
           "tap 120 289\nwait 0.3\ntap 120 289\nwait 3\nwait 1\n";
}

class DamagedFiles : public GameRunTest {
protected:
    // Plays the walk with the files missing, then with `damage` applied to a fresh copy; both runs must
    // end with status 0 and show the same screens, and the game must still be running at the last
    // screenshot unless `endsEarly` says otherwise.
    template <class Damage>
    GameRun Compare(const std::vector<std::string>& files, Damage damage, bool endsEarly = false)
    {
        GameRun missing = Play(Folder("missing", files), Walk());
        fs::path folder = Folder("damaged");
        damage(folder / "Data");
        GameRun damaged = Play(folder, Walk());
        EXPECT_EQ(missing.status, 0) << missing.err;
        EXPECT_EQ(damaged.status, 0) << damaged.err;
        EXPECT_EQ(damaged.err, missing.err);
        for (const char* shot : kShots) {
            EXPECT_TRUE(damaged.Shot(shot) == missing.Shot(shot)) << "the screens differ at " << shot;
        }
        EXPECT_FALSE(damaged.Shot(kShots[0]).empty());
        EXPECT_EQ(damaged.Shot("08-table").empty(), endsEarly) << damaged.err;
        return damaged;
    }
};

// Keeps the first `keep` bytes of a file.
void Cut(const fs::path& path, size_t keep)
{
    Bytes b = ReadBytes(path);
    b.resize(keep < b.size() ? keep : b.size());
    WriteBytes(path, b);
}

TEST_F(DamagedFiles, BitmapsCutShortOrWithABrokenPackedStreamShowNothing)
{
    // A standard bitmap cut short (the logo) and a packed one whose compressed stream is overwritten
    // (the frame around the board): each is refused and logged, and its pictures draw nothing.
    GameRun run = Compare({"COMPANYLOGO.BMP", "Frame.bmp"}, [](const fs::path& data) {
        Cut(data / "COMPANYLOGO.BMP", 1000);
        Bytes packed = ReadBytes(data / "Frame.bmp");
        ASSERT_GT(packed.size(), 600u);
        for (size_t i = 200; i < 600; ++i) {
            packed[i] = 0xFF;
        }
        WriteBytes(data / "Frame.bmp", packed);
    });
    for (const char* file : {"COMPANYLOGO.BMP", "FRAME.BMP"}) {
        EXPECT_NE(run.Log().find(std::string("Error : Create Bitmap failed at Surface::LoadFromBmp(")), std::string::npos);
        EXPECT_NE(run.Log().find(file), std::string::npos) << "no load failure logged for " << file;
    }
}

TEST_F(DamagedFiles, SpriteCollectionCutShortEndsTheGameWithItsReason)
{
    // The real collection cut in half: the loading screen says what is wrong on stderr and in the log,
    // and the game ends there with 1 before writing any state file.
    fs::path folder = Folder("damaged");
    uintmax_t size = fs::file_size(folder / "Data/std.gan");
    Cut(folder / "Data/std.gan", size / 2);
    GameRun run = Play(folder, Walk());
    EXPECT_EQ(run.status, 1) << run.err;
    std::string said = "velmarine: the data pack in " + fs::canonical(folder).string() +
                       " is damaged: Data/std.gan ends early (a record at byte ";
    EXPECT_EQ(run.err.substr(0, said.size()), said) << run.err;
    EXPECT_NE(run.err.find("its end at byte " + std::to_string(size / 2) + ")\n"), std::string::npos) << run.err;
    EXPECT_NE(run.Log().find("\tError : File ends early (a record at byte "), std::string::npos) << run.Log();
    EXPECT_EQ(run.Log().find("Invalid file header"), std::string::npos) << run.Log();
    EXPECT_FALSE(run.Has("Highscore.dat"));
    EXPECT_FALSE(run.Has("Sound.dat"));
}

TEST_F(DamagedFiles, WaveFilesWithBadHeadersStaySilent)
{
    GameRun run = Compare({"Menu.wav", "Boom.wav", "Fall.wav"}, [](const fs::path& data) {
        Bytes riffOnly = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'};
        WriteBytes(data / "Menu.wav", riffOnly);
        // A format chunk claiming 4 GiB and a data chunk far beyond the file's end.
        Bytes huge = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0xF0, 0xFF, 0xFF, 0xFF};
        WriteBytes(data / "Boom.wav", huge);
        WriteBytes(data / "Fall.wav", {});
    });
    EXPECT_EQ(run.Data("Fall.wav").size(), 0u);  // read, never rewritten
}

TEST_F(DamagedFiles, SavedGameWithAChangedByteIsDeletedUnoffered)
{
    // The level choice offers no "continue" (the same menu as without a save) and deletes the file.
    GameRun run = Compare({"Continue.dat"}, [](const fs::path& data) {
        PlatSetProgramFolder(data.parent_path().c_str());
        Board board;
        board.SetColourCount(4);
        board.Update(0.5f, nullptr);
        ASSERT_TRUE(WriteContinueFile(&board, 100.0f));
        Bytes saved = ReadBytes(data / "Continue.dat");
        saved.back() ^= 0x5A;
        WriteBytes(data / "Continue.dat", saved);
        PlatSetProgramFolder(nullptr);
    });
    // What is left is the name entry's record of a finished name, never a saved game.
    EXPECT_EQ(run.Data("Continue.dat"), Int32(0));
}

TEST_F(DamagedFiles, HighScoreFileWithAnImpossibleNameShowsTheDefaultTables)
{
    GameRun run = Compare({"Highscore.dat"}, [](const fs::path& data) {
        Bytes b = Int32(100000);  // a name longer than any table keeps
        b.resize(120, 'x');
        WriteBytes(data / "Highscore.dat", b);
    });
    EXPECT_NE(run.Log().find("High score file damaged; showing the default tables"), std::string::npos) << run.Log();
    PlatSetProgramFolder(run.folder.c_str());
    HighScoreTables tables;
    ASSERT_EQ(tables.Load(ProgramFolder() + "Data\\Highscore.dat"), kHighScoreFileRead);
    bool filed = false;
    for (int32_t e = 0; e < tables.Table(0).Count(); ++e) {
        filed = filed || tables.Table(0).Get(e).name == kName;
    }
    EXPECT_TRUE(filed) << "the default tables did not take the new score";
    EXPECT_EQ(tables.Table(1).Get(0).score, 30000);
}

TEST_F(DamagedFiles, SoundSettingCutShortMeansSoundOn)
{
    // The options open on "sound on", as without the file; leaving by Back keeps the file as it is.
    GameRun run = Compare({"Sound.dat"}, [](const fs::path& data) { WriteBytes(data / "Sound.dat", {1, 0}); });
    EXPECT_EQ(run.Data("Sound.dat"), Bytes({1, 0}));
}

TEST_F(DamagedFiles, NameEntryRecordWithAnImpossibleLengthStartsAnEmptyName)
{
    // The record shares the saved game's file; the level choice deletes anything that is no sealed
    // saved game, so the name entry starts empty and the typed name is filed as typed.
    GameRun run = Compare({"Continue.dat"}, [](const fs::path& data) {
        Bytes b = Int32(2);
        Bytes length = Int32(1000000);
        b.insert(b.end(), length.begin(), length.end());
        b.push_back('Z');
        WriteBytes(data / "Continue.dat", b);
    });
    EXPECT_EQ(run.Data("Continue.dat"), Int32(0));
    Bytes table = run.Data("Highscore.dat");
    Bytes entry = Int32(4);
    entry.insert(entry.end(), kName, kName + 4);
    EXPECT_NE(std::search(table.begin(), table.end(), entry.begin(), entry.end()), table.end())
        << "the typed name was not filed";
}

}  // namespace
