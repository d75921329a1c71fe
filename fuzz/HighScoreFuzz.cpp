// HighScoreFuzz.cpp: fuzz target for the high score file "Data\Highscore.dat", read straight by its reader.
//
// The input is the file. `HighScoreTables::Load` either reads fifteen entries or keeps the default
// tables and leaves the file alone; a score is then filed as after a game (when it qualifies), the
// page text built, and the tables written: what is written must read back as the tables, five
// entries each (in the order kept: a hand-edited file may hold them in any order). The round trip
// runs in memory through the same entry reader and writer; the safe file under `Save` has its own
// tests and runs in the name-record and saved-game targets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "scenes/HighScoreTable.h"

namespace {

const char* const kFile = "Data/Highscore.dat";

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_highscore: %s\n", what);
        std::abort();
    }
}

bool SameTables(const HighScoreTables& a, const HighScoreTables& b)
{
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        if (a.Table(t).Count() != b.Table(t).Count()) {
            return false;
        }
        for (int32_t e = 0; e < a.Table(t).Count(); ++e) {
            if (a.Table(t).Get(e).score != b.Table(t).Get(e).score || !(a.Table(t).Get(e).name == b.Table(t).Get(e).name)) {
                return false;
            }
        }
    }
    return true;
}

// A name as the name entry gives one: up to 18 printable characters, or "QTX".
String TypedName(fuzz::Choices& choices)
{
    char typed[18];
    int32_t length = choices.Below(19);
    for (int32_t i = 0; i < length; ++i) {
        typed[i] = static_cast<char>(32 + choices.Below(95));
    }
    return length == 0 ? String("QTX") : String(typed, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const String path = fuzz::GamePath(kFile);
    fuzz::WriteScratchFile(kFile, data, size);
    fuzz::Choices choices(data, size);
    HighScoreTables tables;
    HighScoreFileState state = tables.Load(path);
    if (state != kHighScoreFileRead) {
        HighScoreTables defaults;
        defaults.SetDefaults();
        Check(state == kHighScoreFileDamaged, "a file that is there reads as missing");
        Check(SameTables(tables, defaults), "a damaged file did not give the default tables");
        std::vector<uint8_t> left;
        Check(fuzz::ReadScratchFile(kFile, &left) && left == std::vector<uint8_t>(data, data + size),
              "reading a damaged file changed it");
    }
    const int32_t kScores[] = {0, 30000, 30001, 65000, 200000, 2147483647, -5};
    int32_t table = HighScoreTables::TableIndex(choices.Below(5));
    int32_t score = kScores[choices.Below(7)];
    if (tables.Qualifies(table, score)) {
        tables.File(table, score, TypedName(choices));
    }
    Check(tables.BuildText().Length() > 0, "an empty page text");
    fuzz::MemoryStream stored;
    Check(tables.Write(&stored), "the tables do not write");
    HighScoreTables reread;
    Check(reread.Read(&stored) && stored.at == stored.bytes.size(), "the written tables do not read back whole");
    Check(SameTables(reread, tables), "the tables written are not the tables kept");
    for (int32_t t = 0; t < HighScoreTables::kLevels; ++t) {
        Check(reread.Table(t).Count() == HighScoreTables::kEntries, "a table without five entries");
    }
    return 0;
}
