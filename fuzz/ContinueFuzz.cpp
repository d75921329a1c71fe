// ContinueFuzz.cpp: fuzz target for the saved game "Data\Continue.dat", read straight by its reader.
//
// The input is a saved game in either form (fuzz::WriteSavedGame). `ReadContinueFile` must either
// refuse it, leaving the board and the clock as they were, or give a board and a clock in range. A
// restored board then runs a few steps and takes a tap; what it saves must read back as itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "game/Board.h"
#include "game/ContinueSave.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_continue: %s\n", what);
        std::abort();
    }
}

std::vector<uint8_t> Stored(const Board* board)
{
    fuzz::MemoryStream out;
    Check(board->SaveState(&out), "a restored board does not store");
    return out.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteSavedGame(data, size)) {
        return 0;
    }
    fuzz::Choices choices(data, size);
    Board* board = new Board;
    board->SetColourCount(4 + choices.Below(3));
    Board* before = board;
    float elapsed = -1.0f;
    if (!ReadContinueFile(board, elapsed)) {
        Check(board == before && elapsed == -1.0f, "a refused saved game changed the board or the clock");
        delete board;
        return 0;
    }
    Check(board != before, "a restored game kept the old board");
    Check(elapsed >= 0.0f && elapsed <= kContinueMaxElapsed, "a restored clock out of range");
    for (int32_t i = 0, steps = choices.Below(4); i < steps; ++i) {
        board->Update(choices.Below(2) ? 1.0f / 60.0f : 0.5f, nullptr);
    }
    if (board->GetColumns() > 0 && board->GetRows() > 0) {
        int32_t c = choices.Below(board->GetColumns());
        int32_t r = choices.Below(board->GetRows());
        if (board->Highlight(c, r) >= 2 && choices.Below(2)) {
            board->Select(c, r);
        }
    }
    Check(WriteContinueFile(board, elapsed), "a restored game does not save");
    Board* again = new Board;
    float clock = -1.0f;
    Check(ReadContinueFile(again, clock), "the game's own saved game does not read back");
    Check(clock == elapsed && Stored(again) == Stored(board), "a saved game reads back as another");
    delete again;
    delete board;
    return 0;
}
