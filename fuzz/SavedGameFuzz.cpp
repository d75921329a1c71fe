// SavedGameFuzz.cpp: fuzz target for the level choice's saved-game check on "Data\Continue.dat".
//
// The input is a saved game in either form (fuzz::WriteSavedGame). `CheckContinueFile` decides whether
// Continue is offered; it must never refuse a file the gameplay scene would continue, must leave a file
// it offers as it found it, and deletes one it refuses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "game/Board.h"
#include "game/ContinueSave.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_savedgame: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteSavedGame(data, size)) {
        return 0;
    }
    std::vector<uint8_t> before;
    fuzz::ReadScratchFile("Data/Continue.dat", &before);
    bool offered = CheckContinueFile();
    std::vector<uint8_t> after;
    bool kept = fuzz::ReadScratchFile("Data/Continue.dat", &after);
    if (offered) {
        Check(kept && after == before, "the check changed a saved game it offers");
    } else {
        Check(!kept, "the check kept a saved game it refuses");
        fuzz::WriteSavedGame(data, size);  // the gameplay's read below sees the same bytes
    }
    Board* board = new Board;
    float elapsed = 0.0f;
    bool continued = ReadContinueFile(board, elapsed);
    Check(offered || !continued, "a saved game the gameplay would continue is not offered");
    delete board;
    return 0;
}
