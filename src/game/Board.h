// Board.h: the puzzle's model: a grid of falling coloured stones, group highlight, selection and scoring.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "game/StoneRandom.h"

class InputStream;
class OutputStream;

// One stone; 20 bytes in the saved game: colour, x, y, speed, marked.
struct Stone {
    int32_t colour;       // 0 .. colour count - 1
    Vector2 position;     // top-left corner in board pixels; x never changes, y moves while falling
    float speed;          // downward, pixels per second; 0 at rest
    int32_t marked;       // 1 once its group is selected; removed after the removal delay
};

// Advanced by time steps and told which cell was picked; knows nothing of screens or input.
// Cell (column c, row r) is at index c + r × columns; row 0 is the top row.
class Board {
public:
    Board();                                    // 9 × 10 of 24-pixel cells, all empty; the first Update fills it
    virtual ~Board();

    void Reset();                               // frees every stone and the cells; back to the defaults (0 × 0)
    bool Resize(int32_t newColumns, int32_t newRows);  // all cells empty; false (0 × 0) beyond 0..kMaxSide
    void SetColourCount(int32_t n) { colourCount = n > 0 ? n : 1; }  // set by the gameplay scene; at least 1
    // Where new stones take their colours from (not owned; null: the board's own, seeded with 0). The
    // game's generator lives across levels in the game world; a replay brings its own.
    void SetRandom(StoneRandom* source) { random = source ? source : &ownRandom; }

    // Advances by dt seconds: removes marked stones after the removal delay, closes gaps, refills
    // from above and lets stones fall. `landed`, if given, tells whether a stone came to rest.
    bool Update(float dt, int32_t* landed);
    int32_t Select(int32_t column, int32_t row);    // marks and scores the group; its size, or 0
    int32_t Highlight(int32_t column, int32_t row); // moves the highlight; the group's size, or 0
    int32_t GetHighlight(int32_t* column, int32_t* row) const;  // at rest: position and count; else 0
    // The stored highlight position whether or not the board is at rest (key moves while stones fall).
    void GetHighlightPosition(int32_t* column, int32_t* row) const
    {
        *column = highlightColumn;
        *row = highlightRow;
    }

    // Store and restore every field (the continue save). LoadState gives false, and leaves an
    // empty new board, for a record that is cut short or holds values no board can have.
    bool SaveState(OutputStream* out) const;
    bool LoadState(InputStream* in);

    int32_t Score() const { return score; }
    bool IsStable() const { return stable == 1; }
    float GetSelectionTimer() const { return selectionTimer; }
    int32_t GetColourCount() const { return colourCount; }
    int32_t GetColumns() const { return columns; }
    int32_t GetRows() const { return rows; }
    int32_t GetCellWidth() const { return cellWidth; }
    int32_t GetCellHeight() const { return cellHeight; }
    Stone* GetStone(int32_t column, int32_t row) const { return cells[column + row * columns]; }
    int32_t GetGroupMark(int32_t column, int32_t row) const { return groupMarks[column + row * columns]; }

    // Bounds of a board, also on a stored one: they keep memory, the score and every
    // pixel value small. The game's board is 9 × 10 cells of 24 pixels in up to a few colours.
    static const int32_t kMaxSide = 32;
    static const int32_t kMaxCellSize = 256;
    static const int32_t kMaxColours = 64;

private:
    void SetDefaults();
    void MakeNew();
    void FreeCells();
    bool Contains(int32_t column, int32_t row) const;
    void CloseGaps(int32_t column);
    void Refill(int32_t column);
    void Advance(float dt, int32_t* landed);
    int32_t Flood(int32_t column, int32_t row, bool markStones);
    bool ReadRecord(InputStream* in);
    bool ReadHeader(InputStream* in);
    bool HeaderIsSound() const;
    bool ReadStone(InputStream* in, int32_t column, int32_t row);
    bool ReadGroupMarks(InputStream* in);

    int32_t stable;
    float selectionTimer;
    float removalDelay;
    float acceleration;
    int32_t colourCount;
    int32_t width;
    int32_t height;
    int32_t columns;
    int32_t rows;
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t highlightColumn;
    int32_t highlightRow;
    int32_t highlightCount;
    int32_t score;
    int32_t reserved;
    Stone** cells;
    int32_t* groupMarks;
    int32_t markCount;
    int32_t markCapacity;
    StoneRandom ownRandom;
    StoneRandom* random;
};
