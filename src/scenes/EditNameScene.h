// EditNameScene.h: the on-screen keyboard on which the player types a name for a new high score.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "game/GameScene.h"

class SpriteAnimation;
struct MenuInput;

// The keyboard's 97 cells in rows of ten: cells 0..94 type the codes 32..126, cell 95 is Back
// (columns 5 and 6 of row 9), cell 96 is End (columns 8 and 9); column 7 of row 9 is a gap.
// Holds the cursor, the name typed so far and whether End was confirmed; knows nothing of the screen.
class NameKeyboard {
public:
    static constexpr int32_t kCellCount = 97;
    static constexpr int32_t kBack = 95;
    static constexpr int32_t kEnd = 96;
    static constexpr int32_t kGap = 97;  // the cell number a tap in the gap yields

    NameKeyboard();                         // cursor 0, empty name, not finished, maximum 18
    void Reset(int32_t maximumLength);      // the same with another maximum; called by the scene's Load

    // The cursor moves of the direction keys; each wraps around and reaches the wide cells from both
    // columns they cover.
    static int32_t MoveUp(int32_t cell);
    static int32_t MoveDown(int32_t cell);
    static int32_t MoveLeft(int32_t cell);
    static int32_t MoveRight(int32_t cell);
    // The cell number under (x, y) in a grid of 10 x 10 cells of w x h pixels from the grid's
    // top-left corner, or -1 outside; 97 is the gap and 98, 99 the End cell's right part.
    static int32_t CellAt(const Rect& grid, int32_t w, int32_t h, int32_t x, int32_t y);

    void Up() { cursor = MoveUp(cursor); }
    void Down() { cursor = MoveDown(cursor); }
    void Left() { cursor = MoveLeft(cursor); }
    void Right() { cursor = MoveRight(cursor); }
    // The start key: acts on the cell under the cursor. True when it confirmed End.
    bool Press();
    // A stylus tap on a cell number from CellAt (-1: none). True when it confirmed End.
    bool Tap(int32_t cell);
    // A typed character (32..126) or TypedCharQueue::kDelete, after which the cursor is on End; or
    // TypedCharQueue::kStart, which acts as Press. True when it confirmed End.
    bool Type(int32_t code);

    int32_t GetCursor() const { return cursor; }
    const String& GetName() const { return name; }
    void SetName(const String& restored) { name = restored; }
    bool IsFinished() const { return finished; }
    int32_t GetMaximumLength() const { return maximumLength; }

private:
    void AppendCharacter(int32_t cell);     // cell + 32, while the name is shorter than the maximum
    void DeleteLast();

    int32_t cursor;
    String name;
    bool finished;
    int32_t maximumLength;
};

// "STD_EDITNAME". Reached from the high scores when a new score needs a name; End stores the name
// in the game world and returns there. Left unfinished (the program shut down meanwhile), it files
// the score under the name typed so far ("QTX" for none) and leaves that name in the name-entry
// record of "Data\Continue.dat", read back by the next Load.
class EditNameScene : public GameScene {
public:
    EditNameScene();

    bool Load() override;                       // cursor 0, the restored or empty name, the two animations
    // Writes the name-entry record; an empty finished name becomes "QTX"; unfinished, files the score.
    bool Unload() override;
    bool Update(float dt, bool paused) override;
    bool Render() override;                     // background, cells, name line, foreground, the pending score

    const NameKeyboard& GetKeyboard() const { return keyboard; }

private:
    void ReadRecord();                          // restores an unfinished name, if the record holds a sound one
    void WriteRecord() const;                   // unless the file holds this very record already
    void FilePendingScore() const;              // the game world's last score into its table, written at once
    const String& LeavingFor() const;           // the scene this visit is being left for
    void TakeKeys(const MenuInput& input);      // the released keys and the typed characters
    void TakeTap(const MenuInput& input);       // a stylus down on the key grid
    void DrawCells();
    void DrawNameLine();
    int32_t CellWidth() const;
    int32_t CellHeight() const;

    NameKeyboard keyboard;
    SpriteAnimation* background;
    SpriteAnimation* foreground;
    bool recordKept;    // the file held exactly an unfinished record of `recordName` when loaded
    String recordName;
};
