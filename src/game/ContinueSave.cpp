// ContinueSave.cpp: writing, checking and reading "Data\Continue.dat" in both of its forms.
#include "game/ContinueSave.h"

#include <cmath>

#include "core/Log.h"
#include "data/FileStream.h"
#include "data/InstallationKey.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "data/ScrambledFileStream.h"
#include "data/StreamValues.h"
#include "game/Board.h"

namespace {

const int32_t kChecksumBytes = 2;
const int32_t kNamePiece = 256;

// The header, lead bytes, tag, board present, elapsed and checksum around the largest board record:
// 16 header values, a present flag and a 20-byte stone per cell, the marks count and a mark per cell.
constexpr int64_t kLargestRecord = 16 * 4 + Board::kMaxSide * Board::kMaxSide * (4 + 20) + 4 +
                                   Board::kMaxSide * Board::kMaxSide * 4;
static_assert(kContinueMaxBytes == 4 + 8 + 4 + 4 + kLargestRecord + 4 + kChecksumBytes,
              "the size limit follows the largest board a saved game can hold");

bool WritePayload(OutputStream* out, const Board* board, float elapsed)
{
    return WriteInt32(out, kContinueSavedGame) && WriteInt32(out, board ? 1 : 0) &&
           (!board || board->SaveState(out)) && WriteFloat(out, elapsed);
}

// Reads the payload after the tag into a board of its own; true only for a whole, sound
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

// Opens the saved game keyed and checked: a file longer than any saved game is refused by its size
// alone, before the checksum reads it whole. `unreadable` says the file is there but does not read.
bool OpenSavedGame(ScrambledFileInputStream& in, bool* unreadable)
{
    String path = ContinueFilePath();
    *unreadable = false;
    if (OpenStateFile(in, path) != kStateFileOpened) {
        *unreadable = IsHeldUnreadable(path);
        return false;
    }
    if (in.Size() > kContinueMaxBytes) {
        WriteLog("Continue file refused: longer than any saved game");
        return false;
    }
    in.SetKey(InstallationKey());
    bool good = in.Verify();
    if (StateFileReadFailed(in, path)) {
        *unreadable = true;
        return false;
    }
    return good;
}

}  // namespace

String ContinueFilePath() { return ProgramFolder() + "Data\\Continue.dat"; }

bool WriteContinueFile(const Board* board, float elapsed)
{
    SafeFileOutputStream out;
    ScrambledFileOutputStream scrambled;
    if (!out.Open(ContinueFilePath(), &scrambled)) {
        return false;
    }
    if (!scrambled.SetKey(InstallationKey()) || !WritePayload(&scrambled, board, elapsed)) {
        out.MarkFailed();  // the saved game already there stays: it is still a game the player can continue
    }
    return out.Commit();  // the checksum goes last, then the bytes go to the disk
}

bool ReadContinueFile(Board*& board, float& elapsed)
{
    ScrambledFileInputStream in;
    bool unreadable = false;
    int32_t tag;
    if (!OpenSavedGame(in, &unreadable) || !ReadInt32(&in, &tag) || tag != kContinueSavedGame) {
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

bool CheckContinueFile()
{
    bool unreadable = false;
    bool good;
    {
        ScrambledFileInputStream in;
        good = OpenSavedGame(in, &unreadable);
    }
    if (!good && !unreadable) {
        RemoveContinueFile();
    }
    return good;
}

void RemoveContinueFile()
{
    String path = ContinueFilePath();
    if (!IsHeldUnreadable(path)) {
        RemoveFile(path);
    }
}

bool ReadNameRecord(int32_t maxLength, String* name, bool* wholeRecord)
{
    String path = ContinueFilePath();
    FileInputStream in;
    int32_t tag = 0;
    if (OpenStateFile(in, path) != kStateFileOpened || !ReadInt32(&in, &tag) || tag != kContinueNameUnfinished) {
        return false;  // no record, a finished one, or a saved game
    }
    int32_t length = -1;
    String restored;
    bool sound = ReadInt32(&in, &length) && length >= 0 && length <= maxLength;
    // In pieces, not a character at a time: each append is an allocation.
    for (int32_t left = length; sound && left > 0;) {
        char piece[kNamePiece];
        int32_t n = left < kNamePiece ? left : kNamePiece;
        sound = in.Read(piece, n) == n;
        if (sound) {
            restored.Append(String(piece, n));
        }
        left -= n;
    }
    if (StateFileReadFailed(in, path)) {
        return false;
    }
    if (!sound) {
        WriteLog("Name entry record damaged; starting with an empty name");
        return false;
    }
    *wholeRecord = in.Tell() == in.Size();
    name->Swap(restored);
    return true;
}

bool WriteNameRecord(bool finished, const String& name)
{
    SafeFileOutputStream out;
    if (!out.Open(ContinueFilePath())) {
        return false;
    }
    bool ok;
    if (finished) {
        ok = WriteInt32(&out, kContinueNameFinished);
    } else {
        ok = WriteInt32(&out, kContinueNameUnfinished) && WriteInt32(&out, name.Length()) &&
             (name.IsEmpty() || out.Write(name.CStr(), name.Length()) == name.Length());
    }
    if (!ok) {
        out.Abandon();
        return false;
    }
    return out.Commit();
}
