// ContinueSave.cpp: writing and reading the saved game through the scrambled file streams.
#include "game/ContinueSave.h"

#include <cmath>

#include "core/Log.h"
#include "data/InstallationKey.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "data/ScrambledFileStream.h"
#include "data/StreamValues.h"
#include "game/Board.h"
#include "platform/Platform.h"

namespace {

const char* const kContinueFile = "Data\\Continue.dat";
const char* const kContinueTemp = "Data\\Continue.dat.tmp";  // beside it, as other state files do
const int32_t kMarker = 1;
const int32_t kChecksumBytes = 2;

bool WritePayload(OutputStream* out, const Board* board, float elapsed)
{
    return WriteInt32(out, kMarker) && WriteInt32(out, board ? 1 : 0) && (!board || board->SaveState(out)) &&
           WriteFloat(out, elapsed);
}

// Reads the payload after the marker into a board of its own; true only for a whole, sound
// payload that ends at the checksum.
bool ReadPayload(ScrambledFileInputStream* in, Board* loaded, float* elapsed)
{
    int32_t present;
    if (!ReadInt32(in, &present) || (present != 0 && present != 1)) {
        return false;
    }
    if (present && !loaded->LoadState(in)) {
        return false;
    }
    return ReadFloat(in, elapsed) && std::isfinite(*elapsed) && *elapsed >= 0.0f &&
           *elapsed <= kContinueMaxElapsed && in->Tell() == in->Size() - kChecksumBytes;
}

}  // namespace

bool WriteContinueFile(const Board* board, float elapsed)
{
    String folder = ProgramFolder();
    String temp = folder + kContinueTemp;
    String target = folder + kContinueFile;
    bool ok;
    {
        ScrambledFileOutputStream out(temp);
        ok = out.IsOpen() && out.SetKey(InstallationKey()) && WritePayload(&out, board, elapsed);
        ok = out.Close() && ok;  // the checksum goes last, then the bytes go to the disk
    }
    ok = ok && PlatRenameFile(temp.CStr(), target.CStr());
    if (!ok) {
        // The saved game already there stays: it is still a game the player can continue.
        ReportFailedWrite(target, PlatLastFileError());
        RemoveFile(temp);
    }
    return ok;
}

bool ReadContinueFile(Board*& board, float& elapsed)
{
    ScrambledFileInputStream in(ProgramFolder() + kContinueFile);
    if (!in.IsOpen()) {
        return false;
    }
    in.SetKey(InstallationKey());
    int32_t marker;
    if (!in.Verify() || !ReadInt32(&in, &marker) || marker != kMarker) {
        return false;
    }
    Board* loaded = new Board;
    float clock = 0.0f;
    if (board) {
        loaded->SetColourCount(board->GetColourCount());  // kept when no board was stored
    }
    if (!ReadPayload(&in, loaded, &clock)) {
        // Sealed with our key yet unusable: damage the checksum missed, or a hand-made file.
        WriteLog("Continue file refused: its saved game is cut short or out of range");
        delete loaded;
        return false;
    }
    delete board;
    board = loaded;
    elapsed = clock;
    return true;
}
