// StateFiles.cpp: the soak's read-back of the high score file, the sound setting and the saved game.
#include "soak/StateFiles.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/ProgramFolder.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "platform/Platform.h"
#include "scenes/HighScoreTable.h"

namespace {

// Compares what a program folder's Data directory holds at a marker with what the player's
// SoakMark says must be there. CheckStateFiles points the process at the folder, runs one check
// per state file plus a scan for leftovers, and joins their texts, so an empty result means no
// fault. Each check looks at the raw bytes, and the high score and saved game checks also go
// through the game's own readers, which find the files through the program folder rather than a
// passed path. That folder must therefore be set before any check runs.
typedef std::vector<uint8_t> Bytes;

// Largest gap in seconds between the saved clock and the player's reckoning that still passes; a
// gap of exactly 1.0 is accepted.
const double kClockSlack = 1.0;

// Returns false only when the file cannot be opened, which the callers treat as a missing file;
// out is then left as it was.
bool Read(const std::filesystem::path& path, Bytes* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Little-endian, so 2, 0, 0, 0 gives 2. The caller must have checked that four bytes exist at
// `at`. The top byte is widened to unsigned first, because shifting it as an int could run into
// the sign bit.
int32_t Int32At(const Bytes& b, size_t at)
{
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24));
}

// Fifteen entries that the game reads as its tables, and nothing after them.
std::string HighScores(const std::filesystem::path& data, const SoakMark& expected)
{
    Bytes bytes;
    if (!Read(data / "Highscore.dat", &bytes)) {
        return expected.highScores ? "Highscore.dat is missing\n" : "";
    }
    HighScoreTables tables;
    if (tables.Load(ProgramFolder() + "Data\\Highscore.dat") != kHighScoreFileRead) {
        return "Highscore.dat does not read as fifteen entries\n";
    }
    size_t size = 0;
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        if (tables.Table(t).Count() != HighScoreTables::kEntries) {
            return "Highscore.dat: a table without five entries\n";
        }
        for (int32_t e = 0; e < HighScoreTables::kEntries; ++e) {
            // Each entry is reckoned as 8 bytes plus its name, so fifteen entries with five-letter
            // names must make a file of 15 * 13 = 195 bytes.
            size += 8 + static_cast<size_t>(tables.Table(t).Get(e).name.Length());
            // Scores must not fall from one entry to the next; equal neighbours pass.
            if (e > 0 && tables.Table(t).Get(e).score < tables.Table(t).Get(e - 1).score) {
                return "Highscore.dat: a table out of order\n";
            }
        }
    }
    return size == bytes.size() ? "" : "Highscore.dat has bytes after its fifteen entries\n";
}

std::string SoundSetting(const std::filesystem::path& data, const SoakMark& expected)
{
    Bytes bytes;
    if (!Read(data / "Sound.dat", &bytes)) {
        return expected.soundWritten ? "Sound.dat is missing\n" : "";
    }
    if (bytes.size() != 4) {
        return "Sound.dat is " + std::to_string(bytes.size()) + " bytes long, not 4\n";
    }
    int32_t value = Int32At(bytes, 0);
    if (value != 0 && value != 1) {
        return "Sound.dat holds " + std::to_string(value) + "\n";
    }
    // The value is compared only once the player has written the setting; before that, either 0 or
    // 1 is accepted.
    if (expected.soundWritten && (value == 1) != expected.soundOn) {
        return std::string("Sound.dat says sound ") + (value ? "on" : "off") + ", the player chose otherwise\n";
    }
    return "";
}

// A sealed saved game that the gameplay restores, or the name entry's plain record, or nothing.
std::string SavedGame(const std::filesystem::path& data, const SoakMark& expected, double* clockError)
{
    Bytes bytes;
    bool present = Read(data / "Continue.dat", &bytes);
    // The size test comes first, so a shorter file is never indexed past its end.
    bool sealed = present && bytes.size() >= 4 && bytes[0] == 'Q' && bytes[1] == 'T' && bytes[2] == 'X' && bytes[3] == ' ';
    if (expected.savedGame && !sealed) {
        return present ? "Continue.dat is no saved game, though a level was just left\n"
                       : "Continue.dat is missing, though a level was just left\n";
    }
    if (sealed) {
        if (!expected.savedGame) {
            return "Continue.dat holds a saved game that should be gone\n";
        }
        Board* board = new Board;
        float clock = 0.0f;
        bool read = ReadContinueFile(board, clock);
        // Freed before the result is tested, so the early return below does not leak the board.
        delete board;
        if (!read) {
            return "Continue.dat does not read back as a saved game\n";
        }
        // The player plays blind by the clock: far off, its later taps would land in other scenes.
        double error = std::fabs(clock - expected.savedClock);
        // Raised before the slack test, so a clock that fails is recorded too, and only ever
        // upwards, so one variable passed for many markers ends with the worst error.
        if (clockError && error > *clockError) {
            *clockError = error;
        }
        if (error > kClockSlack) {
            return "the saved game's clock is " + std::to_string(clock) + " s, the player reckoned " +
                   std::to_string(expected.savedClock) + " s\n";
        }
        return "";
    }
    // Absence is fine here: the case where a saved game was expected has already returned above.
    if (!present) {
        return "";
    }
    // The name entry's record: 0 (finished), or 2, a length and that many bytes.
    bool record = (bytes.size() == 4 && Int32At(bytes, 0) == 0) ||
                  (bytes.size() >= 8 && Int32At(bytes, 0) == 2 && Int32At(bytes, 4) >= 0 &&
                   bytes.size() == 8 + static_cast<size_t>(Int32At(bytes, 4)));
    // A record of 2 with length 5, for example, must be exactly 8 + 5 = 13 bytes long.
    return record ? "" : "Continue.dat is neither a saved game nor a name-entry record\n";
}

std::string Temporaries(const std::filesystem::path& data)
{
    std::string faults;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty range instead of
    // an exception, so it adds no fault here.
    for (const auto& entry : std::filesystem::directory_iterator(data, ec)) {
        if (entry.path().extension() == ".tmp") {
            faults += "a temporary is left behind: " + entry.path().filename().string() + "\n";
        }
    }
    return faults;
}

}  // namespace

// All four checks run whatever the others find, so one call can report faults in several files at
// once.
std::string CheckStateFiles(const std::string& programFolder, const SoakMark& expected, double* clockError)
{
    PlatSetProgramFolder(programFolder.c_str());
    std::filesystem::path data = std::filesystem::path(programFolder) / "Data";
    return HighScores(data, expected) + SoundSetting(data, expected) + SavedGame(data, expected, clockError) + Temporaries(data);
}
