// EditNameTest.cpp: the keyboard's key moves, taps, typed characters, the 18-character limit, the record and the
// score filed at shut-down.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "MenuFixtures.h"
#include "SceneFixtures.h"
#include "TestBitmaps.h"
#include "gfx/Gf2D.h"
#include "scenes/EditNameScene.h"
#include "scenes/HighScoreTable.h"

using scenefix::Bytes;
using scenefix::Int32;
using scenefix::Join;

namespace {

struct MoveCase {
    int32_t from;
    int32_t up, down, left, right;
};

// Every move of the wrapping keyboard, the wide cells reached from both columns they cover.
const MoveCase kMoves[] = {
    {96, 88, 9, 95, 90},   // End
    {95, 85, 6, 94, 96},   // Back
    {0, 90, 10, 9, 1},     // wraps within the row and around the columns
    {9, 96, 19, 8, 0},
    {5, 95, 15, 4, 6},
    {6, 95, 16, 5, 7},
    {7, 95, 17, 6, 8},
    {8, 96, 18, 7, 9},
    {85, 75, 95, 84, 86},
    {86, 76, 95, 85, 87},
    {87, 77, 95, 86, 88},
    {88, 78, 96, 87, 89},
    {89, 79, 96, 88, 80},
    {90, 80, 0, 96, 91},   // Left from column 0 of row 9 folds onto End
    {94, 84, 4, 93, 95},
};

TEST(NameKeyboard, KeyMoves)
{
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(NameKeyboard::MoveUp(c.from), c.up);
        EXPECT_EQ(NameKeyboard::MoveDown(c.from), c.down);
        EXPECT_EQ(NameKeyboard::MoveLeft(c.from), c.left);
        EXPECT_EQ(NameKeyboard::MoveRight(c.from), c.right);
    }
}

TEST(NameKeyboard, CellsUnderTheStylus)
{
    const Rect grid(9, 85, 230, 256);  // cells of 22 x 17
    struct {
        int32_t x, y, cell;
    } cases[] = {{9, 85, 0},   {30, 101, 0},  {31, 85, 1},   {228, 254, 99}, {229, 85, -1},
                 {9, 255, -1}, {8, 100, -1},  {170, 240, 97}, {145, 240, 96}, {0, 0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(NameKeyboard::CellAt(grid, 22, 17, c.x, c.y), c.cell) << c.x << "," << c.y;
    }
}

class EditName : public ::testing::Test {
protected:
    EditName() { game.Attach(&scene); }
    void Load() { ASSERT_TRUE(scene.Load()); }
    void Step() { ASSERT_TRUE(scene.Update(0.02f, false)); }
    // The centre of the grid cell at a row and column.
    void TouchCell(int32_t row, int32_t column)
    {
        game.Touch(9 + 22 * column + 11, 85 + 17 * row + 8);
        Step();
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p) {
            game.Input()->typed.Push(*p);
        }
        Step();
    }
    const String& Name() const { return scene.GetKeyboard().GetName(); }
    int32_t Cursor() const { return scene.GetKeyboard().GetCursor(); }

    scenefix::Game game;
    EditNameScene scene;
};

TEST_F(EditName, StartKeyTypesBacksAndStopsAtEighteen)
{
    Load();
    EXPECT_EQ(Cursor(), 0);
    game.Release(kKeySlotStart);
    Step();
    EXPECT_TRUE(Name() == " ");
    for (int i = 0; i < 30; ++i) {
        game.Release(kKeySlotStart);
        Step();
    }
    EXPECT_EQ(Name().Length(), 18);
    game.Release(kKeySlotUp);  // 0 -> 90
    game.Release(kKeySlotRight);  // 90 -> 91
    game.Release(kKeySlotStart);
    Step();
    EXPECT_EQ(Cursor(), 91);
    EXPECT_EQ(Name().Length(), 18);  // still full
    game.Release(kKeySlotLeft);
    game.Release(kKeySlotDown);  // 91 -> 1, then left -> 0: down acts before left
    Step();
    EXPECT_EQ(Cursor(), 0);
}

TEST_F(EditName, UpAndRightInOneUpdateBothActUpFirst)
{
    Load();
    for (int i = 0; i < 5; ++i) {
        game.Release(kKeySlotRight);
        Step();
    }
    ASSERT_EQ(Cursor(), 5);
    game.Release(kKeySlotUp);
    game.Release(kKeySlotRight);
    Step();
    EXPECT_EQ(Cursor(), 96);  // up to Back, then right to End (right first would give Back)
}

TEST_F(EditName, TapsActAtOnceExceptOnEnd)
{
    Load();
    TouchCell(3, 3);  // cell 33: 'A'
    EXPECT_TRUE(Name() == "A");
    EXPECT_EQ(Cursor(), 33);
    TouchCell(9, 7);  // the gap
    TouchCell(20, 0);  // below the grid
    EXPECT_TRUE(Name() == "A");
    EXPECT_EQ(Cursor(), 33);
    TouchCell(9, 6);  // the right half of Back
    EXPECT_TRUE(Name().IsEmpty());
    EXPECT_EQ(Cursor(), NameKeyboard::kBack);
    TouchCell(9, 5);  // Back on an empty name
    EXPECT_TRUE(Name().IsEmpty());
    TouchCell(9, 9);  // End: only selected
    EXPECT_EQ(Cursor(), NameKeyboard::kEnd);
    EXPECT_TRUE(scene.GetRequestedScene().IsEmpty());
    TouchCell(9, 8);  // End again: finished
    EXPECT_TRUE(scene.GetRequestedScene() == "STD_HIGHSCORE");
    EXPECT_TRUE(game.world->GetPlayerName().IsEmpty());
    ASSERT_TRUE(scene.Unload());
    EXPECT_TRUE(game.world->GetPlayerName() == "QTX");  // an empty name, once left
    EXPECT_EQ(game.folder.Read("Data/Continue.dat"), Int32(0));
}

TEST_F(EditName, TypedCharactersLeaveTheCursorOnEnd)
{
    Load();
    Type("Bo b");
    EXPECT_TRUE(Name() == "Bo b");
    EXPECT_EQ(Cursor(), NameKeyboard::kEnd);
    game.Input()->typed.Push(TypedCharQueue::kDelete);
    Step();
    EXPECT_TRUE(Name() == "Bo ");
    EXPECT_EQ(Cursor(), NameKeyboard::kEnd);
    Type("0123456789abcdefghij");
    EXPECT_EQ(Name().Length(), 18);
    EXPECT_TRUE(Name() == "Bo 0123456789abcde");
    game.Release(kKeySlotLeft);  // the arrows move on from End: Left gives Back
    game.Release(kKeySlotStart);
    Step();
    EXPECT_TRUE(Name() == "Bo 0123456789abcd");
    Type("x");
    TouchCell(9, 9);  // one tap on End keeps the name
    EXPECT_TRUE(game.world->GetPlayerName() == "Bo 0123456789abcdx");
    EXPECT_TRUE(scene.GetRequestedScene() == "STD_HIGHSCORE");
}

// Typed text, Backspace ('\b') and the start key ('\r') between two frames act in the order they
// came, each frame's events given as one string.
TEST_F(EditName, TypingBackspaceAndStartActInTheOrderTheyCame)
{
    struct Case {
        std::vector<const char*> frames;
        const char* name;
        bool finished;
    } cases[] = {
        {{"BOB", "\r"}, "BOB", true},      // not "BOBB"
        {{"BOB\b", "\r"}, "BO", true},     // Backspace and Enter delete one
        {{"BOB\r"}, "BOB", true},          // all between the same two frames
        {{"\rA\r"}, " A", true},           // the first start acts on the space under the cursor
        {{"A\rB"}, "A", true},             // nothing after End counts
        {{"AB\b\b\b\r"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        for (const char* frame : c.frames) {
            for (const char* p = frame; *p; ++p) {
                if (*p == '\r') {
                    game.Input()->typed.PushStart();
                    game.Release(kKeySlotStart);
                } else {
                    game.Input()->typed.Push(*p == '\b' ? TypedCharQueue::kDelete : *p);
                }
            }
            Step();
        }
        EXPECT_TRUE(Name() == c.name);
        EXPECT_EQ(scene.GetKeyboard().IsFinished(), c.finished);
        if (c.finished) {
            EXPECT_TRUE(game.world->GetPlayerName() == c.name);
        }
        ASSERT_TRUE(scene.Unload());
        game.world->SetPlayerName(String());
        game.Input()->Clear();
    }
}

TEST_F(EditName, UnfinishedNameIsStoredAndRestored)
{
    Load();
    Type("Ann");
    ASSERT_TRUE(scene.Unload());
    EXPECT_EQ(game.folder.Read("Data/Continue.dat"), Join({Int32(2), Int32(3), Bytes("Ann")}));
    EXPECT_FALSE(game.folder.Exists("Data/Continue.dat.tmp"));
    EXPECT_TRUE(game.world->GetPlayerName().IsEmpty());
    Load();
    EXPECT_TRUE(Name() == "Ann");
    EXPECT_EQ(Cursor(), 0);
    // A visit that types nothing leaves the record as it is: not written again through a new file.
    struct stat before, after;
    ASSERT_EQ(stat((game.folder / "Data/Continue.dat").c_str(), &before), 0);
    ASSERT_TRUE(scene.Unload());
    ASSERT_EQ(stat((game.folder / "Data/Continue.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    Load();
    Type("e");
    ASSERT_TRUE(scene.Unload());
    EXPECT_EQ(game.folder.Read("Data/Continue.dat"), Join({Int32(2), Int32(4), Bytes("Anne")}));
}

// Shut down before End, the scene files the pending score under the name typed so far, by the
// high scores' rule, and keeps the unfinished name in its record.
TEST_F(EditName, ShutDownBeforeEndFilesTheScoreUnderTheNameSoFar)
{
    struct Case {
        int32_t level, score;
        const char* typed;
        int32_t table, index;  // where the entry lands; index -1: nothing filed
        const char* name;
    } cases[] = {
        {1, 60000, "AB", 0, 1, "AB"},
        {0, 60000, "AB", 0, 1, "AB"},       // a continued game counts as level 1
        {3, 300000, "", 2, 4, "QTX"},       // no name typed
        {2, 70000, "Eve", 1, 1, "Eve"},     // below the equal 70000 already there
        {2, 30000, "Eve", 1, -1, nullptr},  // not above the lowest: nothing filed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        std::filesystem::remove(game.folder / "Data/Highscore.dat");
        std::filesystem::remove(game.folder / "Data/Continue.dat");  // the last case's record
        game.world->SetLevelNumber(c.level);
        game.world->SetLastScore(c.score);
        Load();
        Type(c.typed);
        ASSERT_TRUE(scene.Unload());
        std::vector<unsigned char> record = Join({Int32(2), Int32(static_cast<int32_t>(strlen(c.typed))), Bytes(c.typed)});
        EXPECT_EQ(game.folder.Read("Data/Continue.dat"), record);
        EXPECT_TRUE(game.world->GetPlayerName().IsEmpty());
        if (c.index < 0) {
            EXPECT_FALSE(game.folder.Exists("Data/Highscore.dat"));
            EXPECT_EQ(game.world->GetLastScore(), c.score);
            continue;
        }
        HighScoreTables stored;
        ASSERT_EQ(stored.Load(ProgramFolder() + "Data\\Highscore.dat"), kHighScoreFileRead);
        EXPECT_EQ(stored.Table(c.table).Get(c.index).score, c.score);
        EXPECT_TRUE(stored.Table(c.table).Get(c.index).name == c.name);
        EXPECT_EQ(stored.Table(c.table).Get(0).score, 50000);  // 30000 made room
        EXPECT_FALSE(game.folder.Exists("Data/Highscore.dat.tmp"));
        EXPECT_EQ(game.world->GetLastScore(), 0);  // filed once
    }
}

// End confirmed: the high scores file the score on their return, not this scene.
TEST_F(EditName, FinishedNameLeavesTheFilingToTheHighScores)
{
    game.world->SetLevelNumber(1);
    game.world->SetLastScore(60000);
    Load();
    Type("AB");
    TouchCell(9, 9);
    ASSERT_TRUE(scene.Unload());
    EXPECT_FALSE(game.folder.Exists("Data/Highscore.dat"));
    EXPECT_EQ(game.world->GetLastScore(), 60000);
    EXPECT_TRUE(game.world->GetPlayerName() == "AB");
}

TEST_F(EditName, DamagedRecordsGiveAnEmptyName)
{
    const std::vector<unsigned char> records[] = {
        Join({Int32(2), Int32(-1)}),
        Join({Int32(2), Int32(19), Bytes("nineteen characters")}),  // longer than a name can be
        Join({Int32(2), Int32(5), Bytes("abc")}),                   // ends early
        Join({Int32(2)}),
        Join({Int32(1), Int32(3), Bytes("abc")}),                   // not a name record
    };
    for (const auto& record : records) {
        game.folder.Write("Data/Continue.dat", record);
        Load();
        EXPECT_TRUE(Name().IsEmpty());
    }
}

// Solid font strips make every drawn character a filled box, so the name line shows as pixels.
TEST_F(EditName, DrawsCellsAndBlinksTheCursorUntilTheNameIsFull)
{
    game.folder.Write("Data/FONT.BMP", testbitmaps::SolidBmp(798, 20, 0xFFFF));
    game.folder.Write("Data/FONTBLACK.BMP", testbitmaps::SolidBmp(798, 20, 0x0000));
    ASSERT_TRUE(game.world->GetFont()->Load(ProgramFolder() + "DATA\\FONT.BMP", Color(0x000000)));
    ASSERT_TRUE(game.world->GetBlackFont()->Load(ProgramFolder() + "DATA\\FONTBLACK.BMP", Color(0xFFFFFF)));
    menufix::Screen screen(game.world);
    Load();
    auto frame = [&](float time) {
        scene.SetTime(time);
        screen.display->Clear();
        EXPECT_TRUE(scene.Render());
        std::vector<uint16_t> line;
        for (int32_t x = 15; x <= 210; ++x) {
            line.push_back(screen.Pixel(x, 70));
        }
        return line;
    };
    EXPECT_EQ(frame(0.0f), frame(0.4f));  // empty name, "_" hidden in the first half second
    EXPECT_NE(frame(0.0f), frame(0.6f));  // and shown in the second
    EXPECT_EQ(screen.Pixel(9 + 15, 85 + 10), ToRgb565(Color(0x2F86B4)));       // the cursor's cell: sea blue
    EXPECT_EQ(screen.Pixel(31 + 15, 85 + 10), ToRgb565(Color(0x006644)));      // another cell
    EXPECT_EQ(screen.Pixel(9 + 5 * 22 + 30, 85 + 9 * 17 + 1), 0xFFFF);         // Back is two cells wide
    Type("ABCDEFGHIJKLMNOPQR");
    ASSERT_EQ(Name().Length(), 18);
    EXPECT_EQ(frame(0.0f), frame(0.6f));  // full: no "_"
}

// Wide letters: 18 W (and 15 with the "_") overflow the 195-pixel name box. The line then shows its
// end against the box's right edge (the "_" included, where it blinks) and nothing of it outside
// the box; the blinking "_" moves nothing.
TEST_F(EditName, NameWiderThanTheBoxShowsItsEndInsideIt)
{
    game.folder.Write("Data/FONT.BMP", testbitmaps::SolidBmp(798, 20, 0xFFFF));
    game.folder.Write("Data/FONTBLACK.BMP", testbitmaps::SolidBmp(798, 20, 0x0000));
    ASSERT_TRUE(game.world->GetFont()->Load(ProgramFolder() + "DATA\\FONT.BMP", Color(0x000000)));
    ASSERT_TRUE(game.world->GetBlackFont()->Load(ProgramFolder() + "DATA\\FONTBLACK.BMP", Color(0xFFFFFF)));
    menufix::Screen screen(game.world);
    const struct {
        const char* name;
        float time;  // 0.6: the "_" shows
    } cases[] = {{"WWWWWWWWWWWWWWWWWW", 0.0f}, {"WWWWWWWWWWWWWWW", 0.0f}, {"WWWWWWWWWWWWWWW", 0.6f}};
    int32_t lastLeft = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.time > 0.5f ? " with _" : ""));
        Load();
        Type(c.name);
        scene.SetTime(c.time);
        screen.display->Clear();
        ASSERT_TRUE(scene.Render());
        int32_t left = 240, right = -1;
        for (int32_t x = 0; x < 240; ++x) {
            if (screen.Pixel(x, 70) == 0xFFFF) {
                left = x < left ? x : left;
                right = x;
            }
        }
        EXPECT_GE(left, 16);  // inside the box (15 .. 210), its outline too
        EXPECT_LE(right, 209);
        if (c.time > 0.5f || std::strlen(c.name) == 18) {
            EXPECT_GE(right, 195);  // the end shows, at the right of the box
        }
        if (c.time > 0.5f) {
            EXPECT_EQ(left, lastLeft);  // the same letters where they were without the "_"
        }
        lastLeft = left;
    }
}

}  // namespace
