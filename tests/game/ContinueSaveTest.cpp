// ContinueSaveTest.cpp: the saved game restores a board exactly and refuses damaged or implausible files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "data/InstallationKey.h"
#include "data/ProgramFolder.h"
#include "data/ScrambledFileStream.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "platform/Platform.h"

namespace {

const char* const kFile = "Data/Continue.dat";

// A board caught mid-game: a scored and marked group, stones falling, a highlight.
Board* MidGameBoard()
{
    StoneRandom random(21);
    Board* board = new Board;
    board->SetRandom(&random);
    board->SetColourCount(5);
    for (int i = 0; i < 300 && !board->IsStable(); i++) {
        board->Update(1.0f / 60.0f, nullptr);
    }
    board->SetRandom(nullptr);  // the generator goes out of scope here
    board->Highlight(2, 7);
    for (int c = 0; c < 9 && board->Score() == 0; c++) {
        for (int r = 0; r < 10 && board->Score() == 0; r++) {
            if (board->Highlight(c, r) >= 2) {
                board->Select(c, r);
            }
        }
    }
    board->Update(0.5f, nullptr);  // removes the group
    for (int i = 0; i < 5; i++) {
        board->Update(1.0f / 60.0f, nullptr);
    }
    board->Highlight(6, 2);
    return board;
}

bool SameBits(float a, float b) { return memcmp(&a, &b, 4) == 0; }

void ExpectSameBoard(const Board& a, const Board& b)
{
    int32_t ac = -1, ar = -1, bc = -2, br = -2;
    EXPECT_EQ(a.GetHighlight(&ac, &ar), b.GetHighlight(&bc, &br));
    EXPECT_EQ(a.IsStable(), b.IsStable());
    EXPECT_TRUE(SameBits(a.GetSelectionTimer(), b.GetSelectionTimer()));
    EXPECT_EQ(a.Score(), b.Score());
    EXPECT_EQ(a.GetColourCount(), b.GetColourCount());
    ASSERT_EQ(a.GetColumns(), b.GetColumns());
    ASSERT_EQ(a.GetRows(), b.GetRows());
    for (int c = 0; c < a.GetColumns(); c++) {
        for (int r = 0; r < a.GetRows(); r++) {
            EXPECT_EQ(a.GetGroupMark(c, r), b.GetGroupMark(c, r));
            const Stone* s = a.GetStone(c, r);
            const Stone* t = b.GetStone(c, r);
            ASSERT_EQ(s == nullptr, t == nullptr) << c << "," << r;
            if (s) {
                EXPECT_EQ(s->colour, t->colour);
                EXPECT_TRUE(SameBits(s->position.x, t->position.x));
                EXPECT_TRUE(SameBits(s->position.y, t->position.y)) << c << "," << r;
                EXPECT_TRUE(SameBits(s->speed, t->speed));
                EXPECT_EQ(s->marked, t->marked);
            }
        }
    }
}

// Reads the file into a fresh board; the board pointer changes only on success.
bool ReadInto(Board*& board, float& elapsed)
{
    board = new Board;
    elapsed = 0.0f;
    return ReadContinueFile(board, elapsed);
}

// The payload of a good save as 32-bit words, to be bent one value at a time.
std::vector<uint32_t> GoodPayload(const Board& board)
{
    ScratchFolder scratch;
    EXPECT_TRUE(WriteContinueFile(&board, 120.5f));
    ScrambledFileInputStream in(ProgramFolder() + "Data\\Continue.dat");
    in.SetKey(InstallationKey());
    std::vector<uint32_t> words(650);
    EXPECT_EQ(in.Read(words.data(), 2600), 2600);
    return words;
}

// Seals any payload with the real key, so it passes Verify.
void WriteSealed(const std::vector<uint8_t>& payload)
{
    ScrambledFileOutputStream out(ProgramFolder() + "Data\\Continue.dat");
    ASSERT_TRUE(out.SetKey(InstallationKey()));
    ASSERT_EQ(out.Write(payload.data(), static_cast<int32_t>(payload.size())), static_cast<int32_t>(payload.size()));
    ASSERT_TRUE(out.Close());
}

std::vector<uint8_t> AsBytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());  // the test host is little-endian like the file
    return bytes;
}

uint32_t FloatWord(float f)
{
    uint32_t w;
    memcpy(&w, &f, 4);
    return w;
}

}  // namespace

TEST(ContinueSave, RestoresBoardAndClockExactly)
{
    ScratchFolder folder;
    Board* saved = MidGameBoard();
    ASSERT_GT(saved->Score(), 0);
    ASSERT_FALSE(saved->IsStable());
    ASSERT_TRUE(WriteContinueFile(saved, 120.5f));
    EXPECT_EQ(folder.Read(kFile).size(), 2614u);
    EXPECT_FALSE(folder.Exists("Data/Continue.dat.tmp"));
    Board* board;
    float elapsed;
    ASSERT_TRUE(ReadInto(board, elapsed));
    EXPECT_EQ(elapsed, 120.5f);
    ExpectSameBoard(*saved, *board);
    // Both go on alike: the fall resumes from the stored positions and speeds.
    for (int i = 0; i < 40; i++) {
        saved->Update(1.0f / 60.0f, nullptr);
        board->Update(1.0f / 60.0f, nullptr);
    }
    ExpectSameBoard(*saved, *board);
    delete board;
    delete saved;
}

TEST(ContinueSave, RefusesAnyChangedByteAndAnyCut)
{
    ScratchFolder folder;
    Board* saved = MidGameBoard();
    ASSERT_TRUE(WriteContinueFile(saved, 42.0f));
    const std::vector<uint8_t> good = folder.Read(kFile);
    for (size_t i = 0; i < good.size(); i++) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= (i % 2) ? 0x01 : 0xA5;
        folder.Write(kFile, bad);
        Board* board;
        float elapsed;
        ASSERT_FALSE(ReadInto(board, elapsed)) << "changed byte " << i;
        EXPECT_EQ(elapsed, 0.0f);
        delete board;
    }
    for (size_t n = 0; n < good.size(); n++) {
        folder.Write(kFile, std::vector<uint8_t>(good.begin(), good.begin() + n));
        Board* board;
        float elapsed;
        ASSERT_FALSE(ReadInto(board, elapsed)) << "cut to " << n;
        delete board;
    }
    delete saved;
}

TEST(ContinueSave, ForeignInstallationAndMissingFileAreRefused)
{
    Board* saved = MidGameBoard();
    std::vector<uint8_t> written;
    {
        ScratchFolder first;
        ASSERT_TRUE(WriteContinueFile(saved, 10.0f));
        written = first.Read(kFile);
    }
    ScratchFolder second;
    Board* board;
    float elapsed;
    EXPECT_FALSE(ReadInto(board, elapsed));  // no file at all
    delete board;
    second.Write(kFile, written);
    EXPECT_FALSE(ReadInto(board, elapsed));  // another installation's key
    delete board;
    delete saved;
}

// Payloads sealed with the real key but holding values no board can have: each leaves the
// caller's board and clock as they were.
TEST(ContinueSave, RefusesImplausiblePayloads)
{
    Board* saved = MidGameBoard();
    const std::vector<uint32_t> good = GoodPayload(*saved);
    ASSERT_EQ(good[0], 1u);
    ASSERT_EQ(good[9], 9u);  // columns
    const uint32_t nan = FloatWord(std::nanf(""));
    struct Case {
        const char* what;
        int word;
        uint32_t value;
    } cases[] = {
        {"marker 2", 0, 2},
        {"board present 2", 1, 2},
        {"stable flag 3", 2, 3},
        {"selection timer NaN", 3, nan},
        {"selection timer negative", 3, FloatWord(-1.0f)},
        {"acceleration 0", 5, FloatWord(0.0f)},
        {"acceleration infinite", 5, FloatWord(INFINITY)},
        {"colour count 0", 6, 0},
        {"colour count huge", 6, 100000},
        {"width not columns x cell width", 7, 217},
        {"columns negative", 9, static_cast<uint32_t>(-9)},
        {"columns huge", 9, 0x7FFFFFFF},
        {"rows 0", 10, 0},
        {"cell width 0", 11, 0},
        {"cell height negative", 12, static_cast<uint32_t>(-24)},
        {"highlight column outside", 13, 9},
        {"highlight row negative", 14, static_cast<uint32_t>(-1)},
        {"highlight count 91", 15, 91},
        {"score negative", 16, static_cast<uint32_t>(-5)},
        {"cell present 2", 18, 2},
        {"stone colour = colour count", 19, 5},
        {"stone colour negative", 19, static_cast<uint32_t>(-1)},
        {"stone x off its column", 20, FloatWord(1.0f)},
        {"stone y NaN", 21, nan},
        {"stone y far above", 21, FloatWord(-1e9f)},
        {"stone speed negative", 22, FloatWord(-3.0f)},
        {"stone marked 7", 23, 7},
        {"group marks count 91", 558, 91},
        {"group marks count negative", 558, static_cast<uint32_t>(-1)},
        {"group mark 2", 600, 2},
        {"elapsed NaN", 649, nan},
        {"elapsed negative", 649, FloatWord(-0.5f)},
        {"elapsed past the level", 649, FloatWord(303.5f)},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        std::vector<uint32_t> words = good;
        words[c.word] = c.value;
        WriteSealed(AsBytes(words));
        Board* board = new Board;
        Board* before = board;
        float elapsed = 7.0f;
        EXPECT_FALSE(ReadContinueFile(board, elapsed)) << c.what;
        EXPECT_EQ(board, before) << c.what;
        EXPECT_EQ(elapsed, 7.0f) << c.what;
        delete board;
    }
    // Cut short inside the record, and a byte left over after the clock.
    std::vector<uint8_t> bytes = AsBytes(good);
    for (size_t n : {size_t(4), size_t(8), size_t(40), size_t(2232), size_t(2596)}) {
        WriteSealed(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
        Board* board;
        float elapsed;
        EXPECT_FALSE(ReadInto(board, elapsed)) << "payload of " << n;
        delete board;
    }
    bytes.push_back(0);
    WriteSealed(bytes);
    Board* board;
    float elapsed;
    EXPECT_FALSE(ReadInto(board, elapsed)) << "trailing byte";
    delete board;
    // The unchanged payload, sealed the same way, is taken.
    WriteSealed(AsBytes(good));
    EXPECT_TRUE(ReadInto(board, elapsed));
    EXPECT_EQ(elapsed, 120.5f);
    delete board;
    delete saved;
}

// A save with no board gives a new empty board of the caller's colour count.
TEST(ContinueSave, NoBoardStoredGivesANewBoard)
{
    ScratchFolder folder;
    ASSERT_TRUE(WriteContinueFile(nullptr, 33.25f));
    EXPECT_EQ(folder.Read(kFile).size(), 26u);
    Board* board = new Board;
    board->SetColourCount(3);
    Board* before = board;
    float elapsed = 0.0f;
    ASSERT_TRUE(ReadContinueFile(board, elapsed));
    EXPECT_NE(board, before);
    EXPECT_EQ(elapsed, 33.25f);
    EXPECT_EQ(board->GetColourCount(), 3);
    EXPECT_EQ(board->GetColumns(), 9);
    EXPECT_EQ(board->GetStone(0, 0), nullptr);
    delete board;
}

// A save that cannot be put in place leaves neither its temporary file nor a stale save.
TEST(ContinueSave, FailedSaveLeavesNothingThatReads)
{
    ScratchFolder folder;
    Board board;
    std::filesystem::create_directories(folder / "Data/Continue.dat");  // rename over it fails
    EXPECT_FALSE(WriteContinueFile(&board, 1.0f));
    EXPECT_FALSE(folder.Exists("Data/Continue.dat.tmp"));
    std::filesystem::remove(folder / "Data/Continue.dat");
    std::filesystem::remove(folder / "Data");
    EXPECT_FALSE(WriteContinueFile(&board, 1.0f));  // no Data folder: nothing created
    EXPECT_FALSE(folder.Exists("Data"));
}

// A save that cannot be written on a full disk keeps the saved game already there, byte for byte.
TEST(ContinueSave, FailedSaveKeepsThePreviousGame)
{
    ScratchFolder folder;
    Board* kept = MidGameBoard();
    ASSERT_TRUE(WriteContinueFile(kept, 120.5f));
    std::vector<unsigned char> before = folder.Read(kFile);
    Board fresh;
    fresh.SetColourCount(4);
    {
        FileSizeLimit full(64);  // the new save runs out of room part way
        EXPECT_FALSE(WriteContinueFile(&fresh, 30.0f));
    }
    EXPECT_EQ(folder.Read(kFile), before);
    EXPECT_FALSE(folder.Exists("Data/Continue.dat.tmp"));
    Board* board = nullptr;
    float elapsed = 0.0f;
    ASSERT_TRUE(ReadContinueFile(board, elapsed));
    EXPECT_EQ(elapsed, 120.5f);
    delete board;
    delete kept;
}

namespace {

// A saved game sealed with the right key whose payload runs past the longest a board can hold: the
// level choice refuses it by its size and deletes it, as every bad save; a saved game of the largest
// size still counts. Its checksum is good, so only the size tells them apart.
TEST(ContinueSave, LongerThanAnySavedGameIsRefusedByItsSize)
{
    struct Case {
        int64_t size;
        bool good;
    };
    for (Case c : {Case{2614, true}, Case{kContinueMaxBytes, true}, Case{kContinueMaxBytes + 1, false},
                   Case{kContinueMaxBytes + 100000, false}}) {
        SCOPED_TRACE(c.size);
        ScratchFolder folder;
        {
            ScrambledFileOutputStream out(ContinueFilePath());
            ASSERT_TRUE(out.SetKey(InstallationKey()));
            std::vector<unsigned char> payload(static_cast<size_t>(c.size - 14), 0);
            payload[0] = kContinueSavedGame;
            ASSERT_EQ(out.Write(payload.data(), static_cast<int32_t>(payload.size())), static_cast<int32_t>(payload.size()));
            ASSERT_TRUE(out.Close());
        }
        ASSERT_EQ(static_cast<int64_t>(folder.Read(kFile).size()), c.size);
        EXPECT_EQ(CheckContinueFile(), c.good);
        EXPECT_EQ(folder.Exists(kFile), c.good);
    }
}

// A sparse gigabyte behind a good header is refused without reading it (the test would take seconds
// and a gigabyte's checksum otherwise).
TEST(ContinueSave, PaddedToAGigabyteIsDeletedAtOnce)
{
    ScratchFolder folder;
    folder.Write(kFile, {'Q', 'T', 'X', ' '});
    std::filesystem::resize_file(folder / kFile, 1u << 30);
    Board* board = nullptr;
    float elapsed = 0.0f;
    EXPECT_FALSE(ReadContinueFile(board, elapsed));
    EXPECT_FALSE(CheckContinueFile());
    EXPECT_FALSE(folder.Exists(kFile));
}

}  // namespace
