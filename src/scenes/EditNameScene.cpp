// EditNameScene.cpp: key moves, taps, typed characters, drawing, the name-entry record and the score
// filed at shut-down.
#include "scenes/EditNameScene.h"

#include "game/GameWorld.h"
#include "core/Log.h"
#include "data/ProgramFolder.h"
#include "engine/InputState.h"
#include "engine/SceneManager.h"
#include "game/ContinueSave.h"
#include "game/SceneNames.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "gfx/GraphicsContext.h"
#include "platform/Window.h"
#include "scenes/HighScoreTable.h"
#include "scenes/MenuSprites.h"
#include "scenes/MenuWidget.h"
#include "scenes/ScoreLine.h"
#include "sprite/SpriteAnimation.h"

namespace {

const char* const kHighScoreFile = "Data\\Highscore.dat";
const int32_t kDefaultMaximum = 18;
const uint32_t kCursorColour = 0x2F86B4;  // the sea blue of the game's rims, calmer than pure blue
const uint32_t kCellColour = 0x006644;
const uint32_t kOutlineColour = 0xFFFFFF;
const int32_t kScreenCentre = 120;
const int32_t kScoreTop = 40;  // the score line between the title and the name box

// Both wide cells sit in row 9; this folds the columns they cover onto them.
int32_t FoldOntoWideCells(int32_t cell)
{
    if (cell > 97) {
        return 96;  // End
    }
    return cell > 95 ? 95 : cell;  // Back
}

// How many leading characters must go for the rest of the text to fit `room` pixels.
int32_t LeadingToDrop(const BitmapFont& font, const String& text, int32_t room)
{
    int32_t dropped = 0;
    while (dropped < text.Length() && font.GetTextWidth(String(text.CStr() + dropped)) > room) {
        ++dropped;
    }
    return dropped;
}

}  // namespace

NameKeyboard::NameKeyboard() : cursor(0), finished(false), maximumLength(kDefaultMaximum) {}

void NameKeyboard::Reset(int32_t maximumNameLength)
{
    cursor = 0;
    name.Clear();
    finished = false;
    maximumLength = maximumNameLength;
}

int32_t NameKeyboard::MoveUp(int32_t cell)
{
    int32_t next = cell == kEnd ? 88 : cell - 10;
    if (next < 0) {
        next += 100;
    }
    return FoldOntoWideCells(next);
}

int32_t NameKeyboard::MoveDown(int32_t cell)
{
    int32_t next = cell + 10;
    if (next >= 106) {
        next = 9;
    }
    if (next >= 105) {
        next = 6;
    }
    if (next >= 100) {
        next -= 100;
    }
    return FoldOntoWideCells(next);
}

int32_t NameKeyboard::MoveLeft(int32_t cell)
{
    if (cell % 10 != 0) {
        return cell - 1;
    }
    return cell + 9 > kEnd ? kEnd : cell + 9;
}

int32_t NameKeyboard::MoveRight(int32_t cell)
{
    if (cell >= kEnd) {
        return 90;
    }
    return cell % 10 == 9 ? cell - 9 : cell + 1;
}

int32_t NameKeyboard::CellAt(const Rect& grid, int32_t w, int32_t h, int32_t x, int32_t y)
{
    if (w <= 0 || h <= 0 || x < grid.left || x >= grid.left + 10 * w || y < grid.top || y >= grid.top + 10 * h) {
        return -1;
    }
    return (y - grid.top) / h * 10 + (x - grid.left) / w;
}

void NameKeyboard::AppendCharacter(int32_t cell)
{
    if (name.Length() < maximumLength) {
        name.Append(static_cast<char>(cell + 32));
    }
}

void NameKeyboard::DeleteLast()
{
    if (name.IsEmpty()) {
        return;
    }
    String shorter;
    for (int32_t i = 0; i + 1 < name.Length(); ++i) {
        shorter.Append(name.At(i));
    }
    name = shorter;
}

bool NameKeyboard::Press()
{
    if (cursor >= 0 && cursor < kBack) {
        AppendCharacter(cursor);
    } else if (cursor == kBack) {
        DeleteLast();
    } else if (cursor == kEnd) {
        finished = true;
        return true;
    }
    return false;
}

bool NameKeyboard::Tap(int32_t cell)
{
    if (cell < 0 || cell == kGap) {
        return false;
    }
    if (cell > kGap) {
        // The End cell: a first tap only selects it, a second one finishes.
        bool confirm = cursor == kEnd;
        finished = finished || confirm;
        cursor = kEnd;
        return confirm;
    }
    if (cell == kEnd) {
        cell = kBack;  // the right half of the Back cell
    }
    if (cell == kBack) {
        DeleteLast();
    } else {
        AppendCharacter(cell);
    }
    cursor = cell;
    return false;
}

bool NameKeyboard::Type(int32_t code)
{
    if (code == TypedCharQueue::kStart) {
        return Press();
    }
    if (code == TypedCharQueue::kDelete) {
        DeleteLast();
    } else if (code >= 32 && code <= 126) {
        AppendCharacter(code - 32);
    } else {
        return false;
    }
    cursor = kEnd;  // so that Enter, or one tap on End, keeps the name just typed
    return false;
}

EditNameScene::EditNameScene() : background(nullptr), foreground(nullptr), recordKept(false) {}

bool EditNameScene::Load()
{
    GameWorld* game = Game();
    keyboard.Reset(game->GetMaxNameLength());
    background = FindSceneAnimation(game, "EDITNAME_BACKGROUND");
    foreground = FindSceneAnimation(game, "EDITNAME_FOREGROUND");
    recordKept = false;
    ReadRecord();
    PlatSetTextEntry(true);  // a keyboard types the name; its space bar types, not confirms
    game->GetInput()->textEntry = 1;
    return true;
}

void EditNameScene::ReadRecord()
{
    String restored;
    bool whole = false;
    if (ReadNameRecord(keyboard.GetMaximumLength(), &restored, &whole)) {
        keyboard.SetName(restored);
        recordKept = whole;  // nothing after the name: rewriting it would change nothing
        recordName = restored;
    }
}

bool EditNameScene::Unload()
{
    PlatSetTextEntry(false);
    Game()->GetInput()->textEntry = 0;
    WriteRecord();
    // A finished name is filed by the high scores' Load, unless the program shuts down first.
    bool scoresComeNext = keyboard.IsFinished() && LeavingFor() == String(kSceneHighScore);
    if (!scoresComeNext) {
        FilePendingScore();
    } else if (Game()->GetPlayerName().IsEmpty()) {
        Game()->SetPlayerName("QTX");
    }
    return true;
}

// The switch under way, or the scene's own request when it is unloaded outside a switch.
const String& EditNameScene::LeavingFor() const
{
    if (GetOwner() && !GetOwner()->GetIncomingScene().IsEmpty()) {
        return GetOwner()->GetIncomingScene();
    }
    return GetRequestedScene();
}

// Left before the high scores came back (the program shuts down), the score would be lost: the next
// start's level choice drops the record too. So the score goes into its table now, under the name
// typed so far.
void EditNameScene::FilePendingScore() const
{
    GameWorld* game = Game();
    if (game->GetLastScore() == 0) {
        return;  // filed already, or no game ended: no file to read
    }
    HighScoreTables tables;
    String path = ProgramFolder() + kHighScoreFile;
    if (tables.Load(path) == kHighScoreFileDamaged) {
        WriteLog("High score file damaged; filing the pending score into the default tables");
    }
    int32_t table = HighScoreTables::TableIndex(game->GetLevelNumber());
    if (!tables.Qualifies(table, game->GetLastScore())) {
        return;
    }
    const String& typed = keyboard.GetName();
    tables.File(table, game->GetLastScore(), typed.IsEmpty() ? String("QTX") : typed);
    if (tables.Save(path)) {
        game->SetLastScore(0);
    }
}

void EditNameScene::WriteRecord() const
{
    if (recordKept && !keyboard.IsFinished() && keyboard.GetName() == recordName) {
        return;  // a visit that typed nothing: the same bytes again would only cost a write
    }
    WriteNameRecord(keyboard.IsFinished(), keyboard.GetName());
}

bool EditNameScene::Update(float, bool paused)
{
    if (paused) {
        return true;
    }
    // The menus' gathering reads and clears just what this scene takes: start, the directions,
    // B (unused) and the stylus.
    MenuInput input = GatherMenuInput(Game());
    TakeKeys(input);
    TakeTap(input);
    if (keyboard.IsFinished()) {
        RequestScene(kSceneHighScore);
    }
    return true;
}

void EditNameScene::TakeKeys(const MenuInput& input)
{
    if (input.up) {
        keyboard.Up();
    }
    if (input.down) {
        keyboard.Down();
    }
    if (input.left) {
        keyboard.Left();
    }
    if (input.right) {
        keyboard.Right();
    }
    // Typed characters, Backspace and the start key, in the order they came; they stop at End.
    bool startQueued = false;
    int32_t code;
    while (!keyboard.IsFinished() && Game()->GetInput()->typed.Pop(&code)) {
        startQueued = startQueued || code == TypedCharQueue::kStart;
        if (keyboard.Type(code)) {
            Game()->SetPlayerName(keyboard.GetName());
        }
    }
    // A start release that found the queue full still acts, after what came before it.
    if (input.confirm && !startQueued && !keyboard.IsFinished() && keyboard.Press()) {
        Game()->SetPlayerName(keyboard.GetName());
    }
}

void EditNameScene::TakeTap(const MenuInput& input)
{
    if (!input.tapped) {
        return;
    }
    int32_t cell = NameKeyboard::CellAt(Game()->GetKeyGrid(), CellWidth(), CellHeight(),
                                        static_cast<int32_t>(input.tapPoint.x), static_cast<int32_t>(input.tapPoint.y));
    if (keyboard.Tap(cell)) {
        Game()->SetPlayerName(keyboard.GetName());
    }
}

int32_t EditNameScene::CellWidth() const
{
    const Rect& grid = Game()->GetKeyGrid();
    return (grid.right - grid.left) / 10;
}

int32_t EditNameScene::CellHeight() const
{
    const Rect& grid = Game()->GetKeyGrid();
    return (grid.bottom - grid.top) / 10;
}

bool EditNameScene::Render()
{
    Gf2D* display = Game()->GetDisplay();
    if (background) {
        background->Draw(display, Vector2(0.0f, 0.0f), GetTime());
    }
    DrawCells();
    DrawNameLine();
    if (foreground) {
        foreground->Draw(display, Vector2(0.0f, 0.0f), GetTime());
    }
    // The score asking for the name, under the title where the art leaves it room.
    DrawScoreLine(Game(), Game()->GetLastScore(), kScreenCentre, kScoreTop);
    return true;
}

void EditNameScene::DrawCells()
{
    GraphicsContext* gc = Game()->GetDisplay()->GetBackBuffer()->GetGC();
    if (gc == nullptr) {
        return;
    }
    const Rect& grid = Game()->GetKeyGrid();
    BitmapFont* font = Game()->GetFont();
    int32_t w = CellWidth();
    int32_t h = CellHeight();
    for (int32_t i = 0; i < NameKeyboard::kCellCount; ++i) {
        bool wide = i >= NameKeyboard::kBack;
        int32_t x0 = grid.left + (i % 10) * w + (i == NameKeyboard::kEnd ? 2 * w : 0);
        int32_t y0 = grid.top + (i / 10) * h;
        int32_t x1 = x0 + (wide ? 2 * w : w) + 1;
        int32_t y1 = y0 + h + 1;
        gc->FillRect(x0, y0, x1, y1, Color(i == keyboard.GetCursor() ? kCursorColour : kCellColour));
        gc->DrawRect(x0, y0, x1, y1, Color(kOutlineColour));
        String label = i == NameKeyboard::kBack ? String("Back")
                       : i == NameKeyboard::kEnd ? String("End")
                                                 : String(static_cast<char>(i + 32));
        font->DrawText(gc, x0 + 4, y0 - 2, label);
    }
}

void EditNameScene::DrawNameLine()
{
    GraphicsContext* gc = Game()->GetDisplay()->GetBackBuffer()->GetGC();
    if (gc == nullptr) {
        return;
    }
    String line = keyboard.GetName();
    // The "_" shows for half a second and hides for half a second.
    if (line.Length() < keyboard.GetMaximumLength() && static_cast<int32_t>(GetTime() * 2.0f) % 2 == 1) {
        line.Append('_');
    }
    BitmapFont* font = Game()->GetFont();
    const Rect& box = Game()->GetNameBox();
    // A name wider than the box shows its end, where the typing is: it starts with the first
    // letter that lets the rest and the "_" fit, placed as if the "_" showed, so it never jumps.
    bool full = keyboard.GetName().Length() >= keyboard.GetMaximumLength();
    String widest = full ? keyboard.GetName() : keyboard.GetName() + "_";
    int32_t dropped = LeadingToDrop(*font, widest, box.right - box.left - 2);  // the outline takes 2
    line = String(line.CStr() + (dropped < line.Length() ? dropped : line.Length()));
    int32_t width = dropped > 0 ? font->GetTextWidth(String(widest.CStr() + dropped)) : font->GetTextWidth(line);
    int32_t x = box.left + (box.right - box.left - width) / 2;
    int32_t y = box.top + (box.bottom - box.top - font->GetTextHeight(line)) / 2;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            Game()->GetBlackFont()->DrawText(gc, x + dx, y + dy, line);
        }
    }
    font->DrawText(gc, x, y, line);
}
