// BoardTest.cpp: first fill, fall timing, group highlight and selection, scoring, removal.
#include <gtest/gtest.h>

#include <vector>

#include "game/Board.h"
#include "platform/Platform.h"

namespace {

const float kStep = 1.0f / 60.0f;

// Runs 1/60 s steps until the board comes to rest.
void Settle(Board& board)
{
    for (int i = 0; i < 200 && !board.IsStable(); i++) {
        board.Update(kStep, nullptr);
    }
    ASSERT_TRUE(board.IsStable());
}

// Paints the stones' colours from ten rows of nine digits.
void Paint(Board& board, const char* const rows[10])
{
    for (int r = 0; r < 10; r++) {
        for (int c = 0; c < 9; c++) {
            board.GetStone(c, r)->colour = rows[r][c] - '0';
        }
    }
}

// A checkerboard of 0 and 1 (no groups) with an L of five 2s and two diagonal 3s.
const char* const kPattern[10] = {
    "010101010",
    "102222101",  // the L: (2..5, 1) and (2, 2)
    "012101010",
    "101010101",
    "010101310",  // diagonal 3s: (6, 4) and (7, 5)
    "101010131",
    "010101010",
    "101010101",
    "010101010",
    "101010101",
};

class SettledBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settle(board);
        Paint(board, kPattern);
    }
    Board board;
};

}  // namespace

TEST(Board, FirstUpdateFillsFromAboveTwoCellsApart)
{
    Board board;
    EXPECT_EQ(board.GetColumns(), 9);
    EXPECT_EQ(board.GetRows(), 10);
    EXPECT_EQ(board.GetStone(4, 4), nullptr);
    int32_t landed = 7;
    board.Update(0.0f, &landed);
    EXPECT_EQ(landed, 0);
    EXPECT_FALSE(board.IsStable());
    for (int c = 0; c < 9; c++) {
        for (int r = 0; r < 10; r++) {
            const Stone* s = board.GetStone(c, r);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->position.x, 24.0f * c);
            EXPECT_EQ(s->position.y, -48.0f * (10 - r)) << c << "," << r;  // row 9 at -48, row 0 at -480
            EXPECT_EQ(s->speed, 0.0f);
            EXPECT_EQ(s->marked, 0);
            EXPECT_TRUE(s->colour >= 0 && s->colour < 4);
        }
    }
}

// A stone that gravity moves down one row has fallen k(k+1)/24 pixels after k steps of 1/60 s
// and is snapped to its row in the 24th step, the only one that reports a landing.
TEST_F(SettledBoard, OneRowFallTakesTwentyFourSteps)
{
    board.GetStone(0, 6)->marked = 1;  // removed at once: the timer is far past the delay
    board.Update(0.0f, nullptr);
    EXPECT_EQ(board.GetStone(0, 6), nullptr);
    const Stone* mover = board.GetStone(0, 5);
    for (int k = 1; k <= 26; k++) {
        int32_t landed = -1;
        board.Update(kStep, &landed);
        ASSERT_EQ(board.GetStone(0, 6), mover);
        if (k < 24) {
            EXPECT_NEAR(mover->position.y, 120.0f + k * (k + 1) / 24.0f, 1e-3f) << k;
            EXPECT_EQ(landed, 0) << k;
        } else {
            EXPECT_EQ(mover->position.y, 144.0f) << k;
            EXPECT_EQ(mover->speed, 0.0f);
            EXPECT_EQ(landed, k == 24 ? 1 : 0) << k;
        }
    }
}

TEST_F(SettledBoard, SelectScoresTheCubeAndRemovesAfterTheDelay)
{
    EXPECT_EQ(board.Select(3, 1), 5);
    EXPECT_EQ(board.Score(), 125);
    EXPECT_FALSE(board.IsStable());
    EXPECT_EQ(board.GetSelectionTimer(), 0.0f);
    for (int c : {2, 3, 4, 5}) {
        EXPECT_EQ(board.GetStone(c, 1)->marked, 1);
    }
    EXPECT_EQ(board.GetStone(2, 2)->marked, 1);
    EXPECT_EQ(board.GetStone(1, 1)->marked, 0);
    board.Update(0.2f, nullptr);
    board.Update(0.2f, nullptr);  // 0.4 is not past the delay
    EXPECT_NE(board.GetStone(3, 1), nullptr);
    board.Update(0.01f, nullptr);
    for (int c : {2, 3, 4, 5}) {
        EXPECT_EQ(board.GetStone(c, 1), nullptr);
    }
    EXPECT_EQ(board.GetStone(2, 2), nullptr);
    EXPECT_EQ(board.Select(0, 0), 0);  // moving: nothing picked, nothing scored
    EXPECT_EQ(board.Score(), 125);
    board.Update(kStep, nullptr);      // closes the gaps and refills
    EXPECT_NE(board.GetStone(3, 1), nullptr);
}

TEST_F(SettledBoard, HighlightMarksTheGroupOnly)
{
    struct Case {
        int column, row, count;
    } cases[] = {
        {2, 2, 5},   // the L from its foot
        {6, 4, 1},   // diagonal neighbours are not one group
        {7, 5, 1},
        {0, 0, 1},
        {8, 9, 1},
        {-1, 0, 0},  // outside: nothing changes
        {9, 0, 0},
        {0, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board.Highlight(c.column, c.row), c.count) << c.column << "," << c.row;
    }
    int32_t col = -1, row = -1;
    EXPECT_EQ(board.GetHighlight(&col, &row), 1);  // the last in-board cell, (8, 9)
    EXPECT_EQ(col, 8);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(board.Highlight(5, 1), 5);
    int marks = 0;
    for (int c = 0; c < 9; c++) {
        for (int r = 0; r < 10; r++) {
            marks += board.GetGroupMark(c, r);
            EXPECT_EQ(board.GetStone(c, r)->marked, 0);
        }
    }
    EXPECT_EQ(marks, 5);
    EXPECT_EQ(board.GetGroupMark(2, 2), 1);
    EXPECT_EQ(board.Score(), 0);
}

// While stones fall the highlight only moves; at rest it is recomputed where it was moved to.
TEST_F(SettledBoard, HighlightWhileFallingWaitsForRest)
{
    EXPECT_EQ(board.Highlight(0, 0), 1);
    board.GetStone(8, 9)->marked = 1;
    board.Update(0.0f, nullptr);
    board.Update(kStep, nullptr);
    ASSERT_FALSE(board.IsStable());
    EXPECT_EQ(board.Highlight(4, 1), 0);
    int32_t col = -7, row = -7;
    EXPECT_EQ(board.GetHighlight(&col, &row), 0);
    EXPECT_EQ(col, -7);
    EXPECT_EQ(row, -7);
    EXPECT_EQ(board.Select(3, 1), 0);
    EXPECT_EQ(board.Score(), 0);
    Settle(board);
    EXPECT_EQ(board.GetHighlight(&col, &row), 5);  // the L, untouched by the fall in column 8
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 1);
}

TEST(Board, OneColourPicksAllNinety)
{
    Board board;
    board.SetColourCount(1);
    Settle(board);
    EXPECT_EQ(board.GetStone(5, 5)->colour, 0);
    int32_t col, row;
    EXPECT_EQ(board.GetHighlight(&col, &row), 90);  // recomputed at (3, 3) on coming to rest
    EXPECT_EQ(board.Select(8, 9), 90);
    EXPECT_EQ(board.Score(), 90 * 90 * 90);
}

// The stones come from the board's generator alone: draws of the process-wide one between two
// refills (a file's salt) leave them as they were, and a generator seeded with s gives what the
// process-wide one gave after PlatSeedRandom(s), so runs up to the first file written are unchanged.
TEST(Board, StonesComeFromTheBoardsOwnGenerator)
{
    auto play = [](bool drawBetween) {
        StoneRandom random(77);
        Board board;
        board.SetRandom(&random);
        Settle(board);
        board.Select(4, 9);
        if (drawBetween) {
            for (int i = 0; i < 8; i++) {
                PlatRandom();  // what the scrambled file's lead bytes take
            }
        }
        Settle(board);
        std::vector<int32_t> colours;
        for (int c = 0; c < 9; c++) {
            for (int r = 0; r < 10; r++) {
                colours.push_back(board.GetStone(c, r)->colour);
            }
        }
        return colours;
    };
    EXPECT_EQ(play(false), play(true));

    PlatSeedRandom(77);
    StoneRandom random(77);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(PlatRandom(), random.Next());
    }
}

TEST(Board, ResizeAndResetBounds)
{
    Board board;
    EXPECT_TRUE(board.Resize(3, 2));
    EXPECT_EQ(board.GetColumns() * board.GetRows(), 6);
    EXPECT_FALSE(board.Resize(-1, 5));
    EXPECT_EQ(board.GetColumns(), 0);
    EXPECT_FALSE(board.Resize(Board::kMaxSide + 1, 1));
    board.Update(0.1f, nullptr);  // an empty board updates without harm
    board.Reset();
    EXPECT_EQ(board.GetCellWidth(), 0);
    board.SetColourCount(0);
    EXPECT_EQ(board.GetColourCount(), 1);
}
