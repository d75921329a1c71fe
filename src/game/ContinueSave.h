// ContinueSave.h: "Data\Continue.dat", the one owner of its path, its record tags and its writes.
#pragma once

#include <cstdint>

#include "core/String.h"

class Board;

// The file holds one of two records. The saved unfinished game: scrambled ("QTX ", lead bytes, the
// payload below, checksum), keyed with the installation key; its payload starts with the tag
// kContinueSavedGame, then board present, the board record and the level clock. Or the name entry's
// plain record: the tag kContinueNameFinished alone, or kContinueNameUnfinished, a length and the
// name typed so far. Both are written through the one safe writer (data/SafeFile.h); every scene
// acts on the file through the operations here.
enum ContinueRecordTag {
    kContinueNameFinished = 0,   // a name entry that ended with End
    kContinueSavedGame = 1,      // the first value of a saved game's payload
    kContinueNameUnfinished = 2  // a name entry the program left: the name typed so far follows
};

// The game path of the file: the program folder + "Data\Continue.dat".
String ContinueFilePath();

// Stores the board (none: a board-present value of 0) and the clock. The file is built beside the old
// one and renamed over it only when complete, so an interrupted or failed save never leaves a file
// that reads as good; a failed save is reported (ReportFailedWrite) and keeps the old file as it was.
// Called by the gameplay scene when it is left.
bool WriteContinueFile(const Board* board, float elapsed);

// Restores a saved game: on success `board` is replaced (the old one destroyed) and `elapsed`
// set. A missing, foreign, damaged, oversized or implausible file changes neither and gives false. The
// file is left in place; the caller deletes it in every case. Called by the gameplay scene's Load.
bool ReadContinueFile(Board*& board, float& elapsed);

// Whether the file holds a saved game that opens with the header tag, is no longer than any saved game
// and passes the checksum with the installation key. Anything else there is deleted (a damaged save,
// another installation's, the name entry's record), except a file that cannot be read at all: that
// is reported and kept. Called by the level choice on every visit.
bool CheckContinueFile();

// Deletes the file (a level that ended, a saved game read back); a file found unreadable stays.
void RemoveContinueFile();

// The name typed so far, from an unfinished name-entry record of at most `maxLength` characters:
// true with `name` set; `wholeRecord` says the file holds exactly that record. False (nothing changed)
// for a missing file, a finished record, a saved game, or a damaged record (logged).
bool ReadNameRecord(int32_t maxLength, String* name, bool* wholeRecord);

// Replaces the file with the name entry's record: finished (the tag alone) or unfinished with `name`.
bool WriteNameRecord(bool finished, const String& name);

// The clock of a saved game never passes this: the scene saves only levels not yet over.
const float kContinueMaxElapsed = 303.0f;
// The longest saved game a board can read back (32 × 32 cells, every cell a stone); the game's own
// 9 × 10 board gives 2614 bytes. A longer file is refused by its size before any of it is read.
const int64_t kContinueMaxBytes = 28766;
