// ContinueSave.h: the saved unfinished game "Data\Continue.dat": a board and the level clock, scrambled.
#pragma once

class Board;

// Stores the board (none: a board-present value of 0) and the clock, keyed with the installation
// key. The file is built beside the old one and renamed over it only when complete, so an
// interrupted or failed save never leaves a file that reads as good; a failed save is reported
// (ReportFailedWrite) and keeps the old file as it was. Called by the gameplay scene when it is left.
bool WriteContinueFile(const Board* board, float elapsed);

// Restores a saved game: on success `board` is replaced (the old one destroyed) and `elapsed`
// set. A missing, foreign, damaged or implausible file changes neither and gives false. The file
// is left in place; the caller deletes it in every case. Called by the gameplay scene's Load.
bool ReadContinueFile(Board*& board, float& elapsed);

// The clock of a saved game never passes this: the scene saves only levels not yet over.
const float kContinueMaxElapsed = 303.0f;
