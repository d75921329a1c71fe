// Board.cpp: gravity, refill, falling, group flood, selection and the board's stored record.
#include "game/Board.h"

#include <cmath>
#include <new>

#include "data/Stream.h"
#include "data/StreamValues.h"

namespace {

const int32_t kColumns = 9;
const int32_t kRows = 10;
const int32_t kCellSize = 24;

// The score saturates instead of wrapping; a real game never comes near it.
int32_t AddCube(int32_t score, int32_t count)
{
    // The cast comes first so that the whole product is worked out in 64 bits: a group of 10 adds
    // 1000, but 1291 cubed would already pass INT32_MAX.
    int64_t sum = static_cast<int64_t>(score) + static_cast<int64_t>(count) * count * count;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

bool IsFlag(int32_t value) { return value == 0 || value == 1; }

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

Board::Board()
    : cells(nullptr), groupMarks(nullptr), markCount(0), markCapacity(0), ownRandom(0), random(&ownRandom)
{
    // MakeNew starts by freeing the old cells, so cells has to be null before this call; FreeCells
    // then never reads columns and rows, which are not set yet.
    MakeNew();
}

Board::~Board()
{
    FreeCells();
    delete[] groupMarks;
}

void Board::SetDefaults()
{
    stable = 0;
    selectionTimer = 0.0f;
    removalDelay = 0.4f;
    acceleration = 300.0f;
    colourCount = 4;
    width = 0;
    height = 0;
    columns = 0;
    rows = 0;
    cellWidth = 0;
    cellHeight = 0;
    highlightColumn = 3;
    highlightRow = 3;
    highlightCount = 0;
    score = 0;
    reserved = 0;
}

// The state of a newly constructed board: 9 × 10 empty cells of 24 pixels.
void Board::MakeNew()
{
    Reset();
    cellWidth = kCellSize;
    cellHeight = kCellSize;
    Resize(kColumns, kRows);
}

// Finds the stones by the current columns and rows, so it must run before either field changes.
// The group marks array stays allocated for Resize to reuse; only its used length drops to 0.
void Board::FreeCells()
{
    if (cells) {
        for (int32_t i = 0; i < columns * rows; i++) {
            delete cells[i];
        }
        delete[] cells;
        cells = nullptr;
    }
    markCount = 0;
}

void Board::Reset()
{
    FreeCells();
    SetDefaults();
}

// A side outside 0..kMaxSide gives a board of 0 × 0 cells and false. The cell sizes must be set
// beforehand, as the pixel sizes are derived from them here.
bool Board::Resize(int32_t newColumns, int32_t newRows)
{
    FreeCells();
    highlightCount = 0;
    bool fits = InRange(newColumns, 0, kMaxSide) && InRange(newRows, 0, kMaxSide);
    columns = fits ? newColumns : 0;
    rows = fits ? newRows : 0;
    width = columns * cellWidth;
    height = rows * cellHeight;
    int32_t n = columns * rows;
    cells = new Stone*[n]();
    if (n > markCapacity) {
        delete[] groupMarks;
        groupMarks = new int32_t[n];
        markCapacity = n;
    }
    for (int32_t i = 0; i < n; i++) {
        groupMarks[i] = 0;
    }
    markCount = n;
    return fits;
}

bool Board::Contains(int32_t column, int32_t row) const
{
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

// Each empty cell takes the nearest stone above it, which keeps its position and speed.
void Board::CloseGaps(int32_t column)
{
    // Going from the bottom up keeps the stones' order. In a column of five with A in row 0 and B
    // in row 2, row 4 takes B and row 3 then takes A, leaving rows 0 to 2 empty.
    for (int32_t j = rows - 1; j >= 0; j--) {
        if (cells[column + j * columns]) {
            continue;
        }
        for (int32_t k = j - 1; k >= 0; k--) {
            if (cells[column + k * columns]) {
                cells[column + j * columns] = cells[column + k * columns];
                cells[column + k * columns] = nullptr;
                break;
            }
        }
    }
}

// The empty cells are now the column's top cells; new stones enter two cell heights apart.
void Board::Refill(int32_t column)
{
    int32_t n = 0;
    for (int32_t j = rows - 1; j >= 0; j--) {
        if (cells[column + j * columns]) {
            continue;
        }
        n++;
        Stone* stone = new Stone;
        stone->colour = random->Next() % colourCount;
        // With 24-pixel cells the stone for the lowest gap starts at -48 and the next at -96, so
        // the one for the lowest row leads and the others follow it down.
        stone->position = Vector2(static_cast<float>(column * cellWidth),
                                  -2.0f * static_cast<float>(n) * static_cast<float>(cellHeight));
        stone->speed = 0.0f;
        stone->marked = 0;
        cells[column + j * columns] = stone;
    }
}

// Removes marked stones once the delay has passed and moves the others toward their rows:
// speed first, then position with the new speed.
void Board::Advance(float dt, int32_t* landed)
{
    for (int32_t i = 0; i < columns; i++) {
        for (int32_t j = 0; j < rows; j++) {
            Stone*& stone = cells[i + j * columns];
            if (!stone) {
                continue;
            }
            if (stone->marked) {
                // A marked stone holds the board unstable even in the step that deletes it: the
                // gap is filled by the next Update, which closes gaps before it calls Advance.
                stable = 0;
                if (selectionTimer > removalDelay) {
                    delete stone;
                    stone = nullptr;
                }
                continue;
            }
            float target = static_cast<float>(j * cellHeight);
            // Exact comparison works because landing stores this same target value. A stone that
            // CloseGaps has moved to a lower row gets a larger target and so starts to fall.
            if (stone->position.y == target) {
                continue;
            }
            // From rest at 0 with acceleration 300, steps of 0.1 s and a target of 24, a stone
            // goes to 3, 9 and 18; the fourth step would reach 30 and is cut back to 24.
            stone->speed = stone->speed + acceleration * dt;
            stone->position.y = stone->position.y + stone->speed * dt;
            if (stone->position.y >= target) {
                stone->speed = 0.0f;
                stone->position.y = target;
                if (landed) {
                    *landed = 1;
                }
            } else {
                stable = 0;
            }
        }
    }
}

// The order counts: gaps are filled before stones move, and the highlight is renewed last, since
// Highlight finds no group until stable is 1.
bool Board::Update(float dt, int32_t* landed)
{
    selectionTimer += dt;
    for (int32_t i = 0; i < columns; i++) {
        bool hasGap = false;
        for (int32_t j = 0; j < rows && !hasGap; j++) {
            hasGap = cells[i + j * columns] == nullptr;
        }
        if (hasGap) {
            CloseGaps(i);
            Refill(i);
        }
    }
    int32_t wasStable = stable;
    stable = 1;
    if (landed) {
        *landed = 0;
    }
    Advance(dt, landed);
    if (!wasStable && stable) {
        // The stones have changed places, so the old marks are void. They are cleared here as well
        // as in Highlight, which returns early without touching them if the kept position lies
        // outside the board.
        for (int32_t i = 0; i < markCount; i++) {
            groupMarks[i] = 0;
        }
        highlightCount = 0;
        Highlight(highlightColumn, highlightRow);
    }
    return true;
}

// Visits the same-coloured orthogonal group of the cell (left, right, up, down, depth first) and
// marks it: the stones' marked fields, or the group marks. An explicit stack keeps the order of a
// recursive visit without its depth; each taken cell pushes four cells, so 4 × cells + 1 suffice.
int32_t Board::Flood(int32_t column, int32_t row, bool markStones)
{
    int32_t colour = cells[column + row * columns]->colour;
    Point* stack = new Point[4 * columns * rows + 1];
    int32_t top = 0;
    int32_t count = 0;
    stack[top++] = Point(column, row);
    while (top > 0) {
        Point at = stack[--top];
        if (!Contains(at.x, at.y)) {
            continue;
        }
        int32_t index = at.x + at.y * columns;
        Stone* stone = cells[index];
        if (!stone || stone->colour != colour) {
            continue;
        }
        int32_t& mark = markStones ? stone->marked : groupMarks[index];
        // A cell can be pushed by several neighbours but must count once. Marks left at 1 by an
        // earlier flood would cut the group short, which is why Highlight zeroes them first.
        if (mark == 1) {
            continue;
        }
        mark = 1;
        count++;
        stack[top++] = Point(at.x, at.y + 1);
        stack[top++] = Point(at.x, at.y - 1);
        stack[top++] = Point(at.x + 1, at.y);
        stack[top++] = Point(at.x - 1, at.y);
    }
    delete[] stack;
    return count;
}

// Gives 0 and changes nothing for an empty or outside cell, or while the board is unsettled, which
// keeps a group from scoring again before it is gone. A group of 5 adds 125 points.
int32_t Board::Select(int32_t column, int32_t row)
{
    if (stable != 1 || !Contains(column, row) || !cells[column + row * columns]) {
        return 0;
    }
    stable = 0;
    int32_t count = Flood(column, row, true);
    // The timer runs on between selections, so without this the stones could vanish at once. With
    // the delay of 0.4 and steps of 0.25 they go in the second Update, at 0.5.
    selectionTimer = 0.0f;
    score = AddCube(score, count);
    return count;
}

int32_t Board::Highlight(int32_t column, int32_t row)
{
    if (!Contains(column, row)) {
        return 0;
    }
    // Kept even while stones are falling, when no group can be found yet: Update calls Highlight
    // again with this position once the board settles.
    highlightColumn = column;
    highlightRow = row;
    if (stable != 1 || !cells[column + row * columns]) {
        return 0;
    }
    for (int32_t i = 0; i < markCount; i++) {
        groupMarks[i] = 0;
    }
    highlightCount = Flood(column, row, false);
    return highlightCount;
}

int32_t Board::GetHighlight(int32_t* column, int32_t* row) const
{
    if (stable != 1) {
        return 0;
    }
    *column = highlightColumn;
    *row = highlightRow;
    return highlightCount;
}

bool Board::SaveState(OutputStream* out) const
{
    // ReadHeader takes these 16 values in the same order, so the two must change together; they
    // fill 64 bytes.
    bool ok = WriteInt32(out, stable) && WriteFloat(out, selectionTimer) && WriteFloat(out, removalDelay) &&
              WriteFloat(out, acceleration) && WriteInt32(out, colourCount) && WriteInt32(out, width) &&
              WriteInt32(out, height) && WriteInt32(out, columns) && WriteInt32(out, rows) &&
              WriteInt32(out, cellWidth) && WriteInt32(out, cellHeight) && WriteInt32(out, highlightColumn) &&
              WriteInt32(out, highlightRow) && WriteInt32(out, highlightCount) && WriteInt32(out, score) &&
              WriteInt32(out, reserved);
    // Index order is row by row, as ReadRecord loops. An empty cell takes 4 bytes and a stone 24,
    // so the record of a full 9 × 10 board is 64 + 2160 + 4 + 360 = 2588 bytes.
    for (int32_t i = 0; ok && i < columns * rows; i++) {
        const Stone* stone = cells[i];
        ok = WriteInt32(out, stone ? 1 : 0);
        if (ok && stone) {
            ok = WriteInt32(out, stone->colour) && WriteFloat(out, stone->position.x) &&
                 WriteFloat(out, stone->position.y) && WriteFloat(out, stone->speed) &&
                 WriteInt32(out, stone->marked);
        }
    }
    ok = ok && WriteInt32(out, markCount);
    for (int32_t i = 0; ok && i < markCount; i++) {
        ok = WriteInt32(out, groupMarks[i]);
    }
    return ok;
}

// A record that is cut short or holds values no board can reach leaves a new board instead, so
// a damaged save that slipped past its checksum can neither crash nor stall the game.
bool Board::LoadState(InputStream* in)
{
    // Frees the old stones before ReadHeader overwrites columns and rows, which FreeCells needs to
    // find them all.
    Reset();
    if (!ReadRecord(in)) {
        MakeNew();
        return false;
    }
    return true;
}

bool Board::ReadRecord(InputStream* in)
{
    if (!ReadHeader(in) || !HeaderIsSound()) {
        return false;
    }
    int32_t count = highlightCount;
    Resize(columns, rows);  // Resize clears the highlight count
    highlightCount = count;
    for (int32_t j = 0; j < rows; j++) {
        for (int32_t i = 0; i < columns; i++) {
            if (!ReadStone(in, i, j)) {
                return false;
            }
        }
    }
    return ReadGroupMarks(in);
}

bool Board::ReadHeader(InputStream* in)
{
    return ReadInt32(in, &stable) && ReadFloat(in, &selectionTimer) && ReadFloat(in, &removalDelay) &&
           ReadFloat(in, &acceleration) && ReadInt32(in, &colourCount) && ReadInt32(in, &width) &&
           ReadInt32(in, &height) && ReadInt32(in, &columns) && ReadInt32(in, &rows) &&
           ReadInt32(in, &cellWidth) && ReadInt32(in, &cellHeight) && ReadInt32(in, &highlightColumn) &&
           ReadInt32(in, &highlightRow) && ReadInt32(in, &highlightCount) && ReadInt32(in, &score) &&
           ReadInt32(in, &reserved);
}

// The reserved value is never used, so any value passes.
bool Board::HeaderIsSound() const
{
    // The sides and cell sizes are bounded before they are multiplied, so the order of the tests
    // matters. Refill's modulo needs at least one colour, and stones need a positive acceleration
    // to reach their rows.
    return IsFlag(stable) && std::isfinite(selectionTimer) && selectionTimer >= 0.0f &&
           std::isfinite(removalDelay) && removalDelay >= 0.0f && std::isfinite(acceleration) &&
           acceleration > 0.0f && InRange(colourCount, 1, kMaxColours) && InRange(columns, 1, kMaxSide) &&
           InRange(rows, 1, kMaxSide) && InRange(cellWidth, 1, kMaxCellSize) &&
           InRange(cellHeight, 1, kMaxCellSize) && width == columns * cellWidth && height == rows * cellHeight &&
           Contains(highlightColumn, highlightRow) && InRange(highlightCount, 0, columns * rows) && score >= 0;
}

// A stone keeps to its column and lies between the highest refill start and the board's bottom.
bool Board::ReadStone(InputStream* in, int32_t column, int32_t row)
{
    int32_t present;
    if (!ReadInt32(in, &present) || !IsFlag(present)) {
        return false;
    }
    if (!present) {
        return true;
    }
    Stone stone;
    if (!ReadInt32(in, &stone.colour) || !ReadFloat(in, &stone.position.x) || !ReadFloat(in, &stone.position.y) ||
        !ReadFloat(in, &stone.speed) || !ReadInt32(in, &stone.marked)) {
        return false;
    }
    // For 10 rows of 24 pixels the range is -480, where the tenth stone of an empty column starts,
    // to 240.
    float top = -2.0f * static_cast<float>(rows) * static_cast<float>(cellHeight);
    float bottom = static_cast<float>(rows * cellHeight);
    // Refill computes x by the same cast, so exact equality holds. The negated range test also
    // turns away NaN, for which both comparisons are false.
    if (!InRange(stone.colour, 0, colourCount - 1) || stone.position.x != static_cast<float>(column * cellWidth) ||
        !(stone.position.y >= top && stone.position.y <= bottom) || !std::isfinite(stone.speed) ||
        stone.speed < 0.0f || !IsFlag(stone.marked)) {
        return false;
    }
    cells[column + row * columns] = new Stone(stone);
    return true;
}

bool Board::ReadGroupMarks(InputStream* in)
{
    int32_t count;
    // Resize has set markCount to columns * rows, so an equal count also fits the array.
    if (!ReadInt32(in, &count) || count != markCount) {
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        if (!ReadInt32(in, &groupMarks[i]) || !IsFlag(groupMarks[i])) {
            return false;
        }
    }
    return true;
}
