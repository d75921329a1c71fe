// GameplayScene.cpp: the level's clock, taps and keys on the board, the quit question, and drawing the level.
#include "game/GameplayScene.h"

#include <cmath>

#include "app/GameWorld.h"
#include "core/Log.h"
#include "engine/InputState.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "game/MessageLine.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "sound/Sound.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteCollection.h"
#include "sprite/SpriteObj.h"

namespace {

const char* const kQuestion = "Leave this level?";
// The fallback panel says what the question's art says: Yes leaves, and the level is kept.
const char* const kQuestionDetail = "Leave this level?\r\nYour game is kept\r\nfor later.";
const char* const kHurry = "Hurry up !";
const char* const kTimeUp = "Time's up!\r\nScore ";

const Rect kQuitButton(190, 300, 240, 320);
const Rect kYesArea(54, 163, 91, 185);
const Rect kNoArea(125, 163, 155, 184);

const int32_t kScoreField = 93;  // the score is centred in this many pixels from x = 100
const int32_t kScoreLeft = 100;
const int32_t kScoreTop = 296;

const Color kWhite(0xFFFFFF);
const Color kRed(0xFF0000);

// Stones drawn as squares when their pictures are missing: one colour each, told apart at a glance.
const Color kFallbackStone[] = {Color(0xE04040), Color(0x40C040), Color(0x4060E0), Color(0xE0D040),
                                Color(0xC050D0), Color(0x40D0D0), Color(0xF09030), Color(0xA0A0A0)};
const int32_t kFallbackStoneCount = sizeof(kFallbackStone) / sizeof(kFallbackStone[0]);
const Color kFallbackBurst(0xFFFFFF);
const Color kFallbackPanel(0x102040);

// The outline around the group size: the eight neighbours of the text's place, in drawing order.
const Point kOutlineOffsets[] = {Point(1, 1),   Point(-1, 1), Point(0, 1), Point(1, -1),
                                 Point(-1, -1), Point(0, -1), Point(1, 0), Point(-1, 0)};

// Reads an event flag and clears it.
bool Consume(int32_t* flag)
{
    bool set = *flag != 0;
    *flag = 0;
    return set;
}

// FillRect draws only inside the target; the fallback art may lie partly off screen.
void FillClipped(Gf2D* display, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color colour)
{
    const Surface* back = display->GetBackBuffer();
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 >= back->Width() ? back->Width() - 1 : x1;
    y1 = y1 >= back->Height() ? back->Height() - 1 : y1;
    if (x0 <= x1 && y0 <= y1) {
        display->FillRect(x0, y0, x1, y1, colour);
    }
}

// Truncated toward zero, as the board's float pixels become screen pixels.
int32_t Pixel(float v) { return static_cast<int32_t>(v); }

}  // namespace

String PraiseText(int32_t count, int32_t column, int32_t row)
{
    static const char* const kPraise[3][5] = {
        {"Nice", "Not Bad", "Cool", "That was good.", "Scored!"},
        {"Hey! Good Job.", "Neat!", "Sweet!", "Good on You !", "You made it."},
        {"Wonderful!", "What a Score!", "Marvelous!", "Fantastic!", nullptr},
    };
    if (count < 20) {
        return String();
    }
    if (count >= 50) {
        return String("!! Amazing   you got \r\n") + String(count, 10) + " velmarines.";
    }
    int32_t k = (column + row) % 5;
    const char* text = kPraise[count / 10 - 2][k];
    return text ? String(text) : String("A ") + String(count, 10) + " Sweet Combo!";
}

GameplayScene::GameplayScene()
    : kestan(nullptr), stoneAnimation(nullptr), burstAnimation(nullptr), board(nullptr), quitPrompt(0),
      elapsed(0.0f), hurryPosted(false)
{
}

GameplayScene::~GameplayScene() { delete board; }

GameWorld* GameplayScene::Game() const { return static_cast<GameWorld*>(GetOwner()); }

void GameplayScene::PlayEffect(Sound* sound) { sound->Play(false); }

void GameplayScene::Post(const String& text) const { Game()->SetMessage(text, Game()->GetActiveTime()); }

bool GameplayScene::Load()
{
    GameWorld* game = Game();
    // A score the high scores did not file belongs to the game before; left standing, it would be
    // offered again to the table of this level (or of level 1, for a continued game).
    game->SetLastScore(0);
    delete board;
    board = new Board;
    board->SetColourCount(game->GetLevelNumber() + 3);
    FindArt();
    quitPrompt = 0;
    elapsed = 0.0f;
    hurryPosted = false;
    if (game->GetLevelNumber() == 0) {
        ReadContinueFile(board, elapsed);  // a refused file leaves the new board and the clock at 0
        RemoveContinueFile();
    }
    ReportMissingArt();
    return true;
}

bool GameplayScene::Unload()
{
    if (board && elapsed <= kEndSeconds) {
        WriteContinueFile(board, elapsed);
    }
    delete board;
    board = nullptr;
    Post(String());
    return true;
}

void GameplayScene::FindArt()
{
    SpriteCollection* sprites = Game()->GetSprites();
    int32_t index = sprites->FindSprite("KESTAN");
    kestan = index >= 0 ? sprites->GetSprite(index) : nullptr;
    stoneAnimation = kestan ? kestan->GetAnimation("VELMARIS") : nullptr;
    burstAnimation = kestan ? kestan->GetAnimation("BOOM") : nullptr;
    Game()->SetTalkBar(kestan ? kestan->GetAnimation("BARTALK") : nullptr);
}

// One line per visit naming what the level is drawn without; the fallbacks keep it playable.
void GameplayScene::ReportMissingArt() const
{
    if (!kestan) {
        WriteLog("Gameplay: sprite KESTAN is missing; stones are drawn as squares");
        return;
    }
    static const char* const kNames[] = {"VELMARIS", "BOOM", "BG", "BORDER", "QUIT", "BARTALK"};
    String missing;
    for (const char* name : kNames) {
        if (!kestan->GetAnimation(name)) {
            missing.Append(missing.IsEmpty() ? "" : ", ");
            missing.Append(name);
        }
    }
    int32_t pictures = stoneAnimation ? stoneAnimation->GetObjectCount() : 0;
    if (stoneAnimation && pictures < board->GetColourCount()) {
        missing.Append(missing.IsEmpty() ? "" : ", ");
        missing.Append(String("VELMARIS pictures ") + String(pictures, 10) + " to " +
                       String(board->GetColourCount() - 1, 10));
    }
    if (!missing.IsEmpty()) {
        WriteLog(String("Gameplay: sprite KESTAN lacks ") + missing + "; drawn without them");
    }
}

bool GameplayScene::Update(float dt, bool)
{
    if (!board) {
        return true;
    }
    GameWorld* game = Game();
    if (!quitPrompt) {
        elapsed += dt;
    }
    if (elapsed > kEndSeconds) {
        game->SetLastScore(board->Score());
        game->SetScoreNews(1);
        RemoveContinueFile();
        RequestScene("STD_HIGHSCORE");
        return true;
    }
    if (!hurryPosted && elapsed > kHurrySeconds) {
        hurryPosted = true;
        Post(kHurry);
    }
    InputState* input = game->GetInput();
    // Keys answer only a question that was open before this frame's input: Escape and Enter
    // between two frames open it and leave it open.
    bool askedBefore = quitPrompt != 0;
    bool tap = Consume(&input->stylusDown);
    Point point = input->stylusDownPoint;
    bool buttonA = Consume(&input->released[kKeySlotA]);
    bool buttonB = Consume(&input->released[kKeySlotB]);
    bool start = Consume(&input->released[kKeySlotStart]);
    bool tapOnBoard = tap && AnswerQuestion(point);
    if (askedBefore) {
        AnswerByKey(buttonA || buttonB, start);
    } else if (buttonA) {
        quitPrompt = 1;
    }
    if (tapOnBoard) {
        PickByStylus(point);
    }
    HandleKeys(start && !askedBefore);
    if (!quitPrompt) {
        AdvanceBoard(dt);
    }
    return true;
}

// The quit button toggles the question; while it is open the yes area leaves and the no area closes
// it. False when the tap closed the question through the no area: the stone under that area was
// hidden behind the question, so the tap must not reach it.
bool GameplayScene::AnswerQuestion(const Point& p)
{
    if (kQuitButton.Contains(p.x, p.y)) {
        quitPrompt = quitPrompt ? 0 : 1;
        Post(quitPrompt ? String(kQuestion) : String());
    }
    if (!quitPrompt) {
        return true;
    }
    if (kYesArea.Contains(p.x, p.y)) {
        RequestScene("STD_TITLE");
    } else if (kNoArea.Contains(p.x, p.y)) {
        quitPrompt = 0;
        Post(String());
        return false;
    }
    return true;
}

// A or B answers no and the start key yes, as the taps on the two areas do; no wins when both
// came, since it can be undone. A question a tap has already answered in this frame takes no more.
void GameplayScene::AnswerByKey(bool no, bool yes)
{
    if (!quitPrompt || !GetRequestedScene().IsEmpty()) {
        return;
    }
    if (no) {
        quitPrompt = 0;
        Post(String());
    } else if (yes) {
        RequestScene("STD_TITLE");
    }
}

// A first tap on a stone highlights its group; a second on the same cell picks a group of two or more.
void GameplayScene::PickByStylus(const Point& p)
{
    int32_t hc = -1;
    int32_t hr = -1;
    int32_t h = board->GetHighlight(&hc, &hr);
    int32_t column = (p.x - kBoardLeft) / board->GetCellWidth();
    int32_t row = (p.y - kBoardTop) / board->GetCellHeight();
    if (quitPrompt || column < 0 || column >= board->GetColumns() || row < 0 || row >= board->GetRows()) {
        return;
    }
    if (column != hc || row != hr || h < 2) {
        board->Highlight(column, row);
        return;
    }
    if (elapsed < kPlaySeconds) {
        int32_t picked = board->Select(column, row);
        if (Game()->IsSoundEnabled()) {
            PlayEffect(Game()->GetBoomSound());
        }
        Post(PraiseText(picked, column, row));
    }
}

// Direction keys move the highlight, from where the board last stored it even while stones fall;
// the start key (consumed by the caller) picks the highlighted group. The keys are consumed but do
// nothing while the question is open: the board is frozen and hidden then.
void GameplayScene::HandleKeys(bool start)
{
    int32_t* released = Game()->GetInput()->released;
    bool left = Consume(&released[kKeySlotLeft]);
    bool right = Consume(&released[kKeySlotRight]);
    bool up = Consume(&released[kKeySlotUp]);
    bool down = Consume(&released[kKeySlotDown]);
    if (quitPrompt) {
        return;
    }
    int32_t c = 0;
    int32_t r = 0;
    board->GetHighlightPosition(&c, &r);
    if (left && c > 0) {
        board->Highlight(--c, r);
    }
    if (right && c < board->GetColumns() - 1) {
        board->Highlight(++c, r);
    }
    if (up && r > 0) {
        board->Highlight(c, --r);
    }
    if (down && r < board->GetRows() - 1) {
        board->Highlight(c, ++r);
    }
    // The count of the group now highlighted, so a move and a pick in one frame never take a lone stone.
    // The key pick is heard like a tap's: keyboard and controller players get the same burst.
    if (start && elapsed < kPlaySeconds && board->GetHighlight(&c, &r) >= 2) {
        board->Select(c, r);
        if (Game()->IsSoundEnabled()) {
            PlayEffect(Game()->GetBoomSound());
        }
    }
}

void GameplayScene::AdvanceBoard(float dt)
{
    int32_t landed = 0;
    board->Update(dt, &landed);
    if (landed && Game()->IsSoundEnabled()) {
        PlayEffect(Game()->GetFallSound());
    }
}

// ---- Drawing ----

bool GameplayScene::Render()
{
    if (!board) {
        return true;
    }
    DrawAnimation("BG", Vector2(0.0f, 0.0f), elapsed);
    if (!quitPrompt) {
        DrawStones();
        DrawHighlight();
    }
    if (!DrawAnimation("BORDER", Vector2(0.0f, 0.0f), elapsed)) {
        DrawQuitButtonFallback();
    }
    if (quitPrompt && !DrawAnimation("QUIT", Vector2(0.0f, 0.0f), elapsed)) {
        DrawQuestionFallback();
    }
    DrawScore();
    DrawMessage();
    return true;
}

// False when the sprite has no such animation.
bool GameplayScene::DrawAnimation(const char* name, const Vector2& origin, float t) const
{
    SpriteAnimation* animation = kestan ? kestan->GetAnimation(name) : nullptr;
    if (!animation) {
        return false;
    }
    animation->Draw(Game()->GetDisplay(), origin, t);
    return true;
}

void GameplayScene::DrawStones() const
{
    for (int32_t c = 0; c < board->GetColumns(); c++) {
        for (int32_t r = 0; r < board->GetRows(); r++) {
            if (const Stone* stone = board->GetStone(c, r)) {
                DrawStone(*stone);
            }
        }
    }
}

void GameplayScene::DrawStone(const Stone& stone) const
{
    Gf2D* display = Game()->GetDisplay();
    int32_t x = Pixel(stone.position.x) + kBoardLeft;
    int32_t y = Pixel(stone.position.y) + kBoardTop;
    Vector2 at(static_cast<float>(x), static_cast<float>(y));
    if (stone.marked) {
        if (burstAnimation) {
            burstAnimation->Draw(display, at, board->GetSelectionTimer());
            return;
        }
        FillClipped(display, x + 1, y + 1, x + board->GetCellWidth() - 2, y + board->GetCellHeight() - 2,
                    kFallbackBurst);
        return;
    }
    SpriteObj* picture = stoneAnimation ? stoneAnimation->GetObject(stone.colour) : nullptr;
    if (!picture || !picture->Draw(display, at, elapsed)) {
        FillClipped(display, x + 1, y + 1, x + board->GetCellWidth() - 2, y + board->GetCellHeight() - 2,
                    kFallbackStone[stone.colour % kFallbackStoneCount]);
    }
}

void GameplayScene::DrawHighlight() const
{
    int32_t hc = 0;
    int32_t hr = 0;
    int32_t h = board->GetHighlight(&hc, &hr);
    if (h <= 0) {
        return;
    }
    if (board->GetStone(hc, hr)) {
        DrawGroupSize(h, hc, hr);
    }
    DrawGroupOutline(h >= 2 ? kWhite : kRed);
}

// The size in white, outlined in black, centred on the highlighted stone.
void GameplayScene::DrawGroupSize(int32_t count, int32_t column, int32_t row) const
{
    GameWorld* game = Game();
    GraphicsContext* gc = game->GetDisplay()->GetBackBuffer()->GetGC();
    if (!gc) {
        return;
    }
    const Stone* stone = board->GetStone(column, row);
    String text(count, 10);
    int32_t w = game->GetFont()->GetTextWidth(text);
    int32_t x = Pixel(stone->position.x) + (board->GetCellWidth() - w) / 2 + kBoardLeft;
    int32_t y = Pixel(stone->position.y) + (board->GetCellHeight() - 16) / 2 + kBoardTop;
    for (const Point& d : kOutlineOffsets) {
        game->GetBlackFont()->DrawText(gc, x + d.x, y + d.y, text);
    }
    game->GetFont()->DrawText(gc, x, y, text);
}

// Each edge of a marked cell that borders no marked cell, as lines whose end points are not drawn.
void GameplayScene::DrawGroupOutline(Color colour) const
{
    Gf2D* display = Game()->GetDisplay();
    int32_t w = board->GetCellWidth();
    int32_t h = board->GetCellHeight();
    int32_t lastColumn = board->GetColumns() - 1;
    int32_t lastRow = board->GetRows() - 1;
    for (int32_t c = 0; c <= lastColumn; c++) {
        for (int32_t r = 0; r <= lastRow; r++) {
            const Stone* stone = board->GetStone(c, r);
            if (!stone || !board->GetGroupMark(c, r)) {
                continue;
            }
            int32_t x = Pixel(stone->position.x) + kBoardLeft;
            int32_t y = Pixel(stone->position.y) + kBoardTop;
            if (r == 0 || !board->GetGroupMark(c, r - 1)) {
                display->DrawLine(x, y, x + w, y, colour);
            }
            if (r == lastRow || !board->GetGroupMark(c, r + 1)) {
                display->DrawLine(x, y + h, x + w, y + h, colour);
            }
            if (c == 0 || !board->GetGroupMark(c - 1, r)) {
                display->DrawLine(x, y, x, y + h, colour);
            }
            if (c == lastColumn || !board->GetGroupMark(c + 1, r)) {
                display->DrawLine(x + w - 1, y, x + w - 1, y + h, colour);
            }
        }
    }
}

// The score in white with a one-pixel black shadow, centred in its field.
void GameplayScene::DrawScore() const
{
    GameWorld* game = Game();
    GraphicsContext* gc = game->GetDisplay()->GetBackBuffer()->GetGC();
    if (!gc) {
        return;
    }
    String text(board->Score(), 10);
    int32_t d = (kScoreField - game->GetFont()->GetTextWidth(text)) / 2;
    game->GetBlackFont()->DrawText(gc, d + kScoreLeft + 1, kScoreTop + 1, text);
    game->GetFont()->DrawText(gc, d + kScoreLeft, kScoreTop, text);
}

// From the end of play to the end of the level the line says why taps do nothing and shows the final
// score, over whatever was posted last; the posted text itself is left alone.
void GameplayScene::DrawMessage() const
{
    GameWorld* game = Game();
    String text = game->GetMessageText();
    float age = game->GetActiveTime() - game->GetMessageTime();
    if (elapsed >= kPlaySeconds) {
        text = kTimeUp + String(board->Score(), 10);
        age = elapsed - kPlaySeconds;
        // A frame that lands on the level's last instant still shows it.
        age = age < kMessageShowSeconds ? age : std::nextafter(kMessageShowSeconds, 0.0f);
    }
    DrawMessageLine(game->GetDisplay(), game->GetFont(), game->GetBlackFont(), game->GetTalkBar(), text, age);
}

// Without the frame's art the quit button still shows where it is.
void GameplayScene::DrawQuitButtonFallback() const
{
    GameWorld* game = Game();
    Gf2D* display = game->GetDisplay();
    display->DrawRect(kQuitButton.left, kQuitButton.top, kQuitButton.right - 1, kQuitButton.bottom - 1, kWhite);
    if (GraphicsContext* gc = display->GetBackBuffer()->GetGC()) {
        game->GetFont()->DrawText(gc, kQuitButton.left + 8, kQuitButton.top, "Quit");
    }
}

// Without the question's art: a panel with the question and the yes and no buttons where taps find them.
void GameplayScene::DrawQuestionFallback() const
{
    GameWorld* game = Game();
    Gf2D* display = game->GetDisplay();
    FillClipped(display, 30, 110, 209, 195, kFallbackPanel);
    display->DrawRect(30, 110, 209, 195, kWhite);
    display->DrawRect(kYesArea.left, kYesArea.top, kYesArea.right, kYesArea.bottom, kWhite);
    display->DrawRect(kNoArea.left, kNoArea.top, kNoArea.right, kNoArea.bottom, kWhite);
    GraphicsContext* gc = display->GetBackBuffer()->GetGC();
    if (!gc) {
        return;
    }
    const BitmapFont* font = game->GetFont();
    font->DrawText(gc, 40, 116, kQuestionDetail);
    font->DrawText(gc, kYesArea.left + (kYesArea.Width() - font->GetTextWidth("Yes")) / 2, kYesArea.top + 1, "Yes");
    font->DrawText(gc, kNoArea.left + (kNoArea.Width() - font->GetTextWidth("No")) / 2, kNoArea.top + 1, "No");
}
