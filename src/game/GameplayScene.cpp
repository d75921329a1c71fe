// GameplayScene.cpp: the level fed with taps and keys, its recording, its sounds and messages, and drawing it.
#include "game/GameplayScene.h"

#include <cmath>
#include <vector>

#include "game/GameWorld.h"
#include "core/Log.h"
#include "data/FileStream.h"
#include "data/ProgramFolder.h"
#include "data/SafeFile.h"
#include "engine/InputState.h"
#include "game/Board.h"
#include "game/ContinueSave.h"
#include "game/MessageLine.h"
#include "game/OnlineScores.h"
#include "game/SceneNames.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "platform/Platform.h"
#include "platform/Window.h"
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

// The fallback art draws the boxes the rules answer taps in.
const Rect& kQuitButton = kLevelQuitButton;
const Rect& kYesArea = kLevelYesArea;
const Rect& kNoArea = kLevelNoArea;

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

// An output file the player named (not a state file: no state folder, no lock beside it), whole or
// not at all: a temporary beside it, pushed to the disk and renamed over it. A failure is said once.
bool WriteOutputFile(const String& path, const std::vector<uint8_t>& bytes)
{
    String temp = path + ".tmp";
    int32_t size = static_cast<int32_t>(bytes.size());
    FileOutputStream out;
    bool ok = out.Open(temp) && out.Write(bytes.data(), size) == size && out.Flush();
    ok = out.Close() && ok;
    ok = ok && PlatRenameFile(temp.CStr(), path.CStr());
    if (!ok) {
        ReportFailedWrite(path, PlatLastFileError());
        RemoveFile(temp);
        return false;
    }
    PlatSyncFolderOf(path.CStr());
    return true;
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

GameplayScene::GameplayScene() : kestan(nullptr), stoneAnimation(nullptr), burstAnimation(nullptr), recording(false), staged(false)
{
}

GameplayScene::~GameplayScene() {}

void GameplayScene::PlayEffect(Sound* sound) { sound->Play(false); }

void GameplayScene::Post(const String& text) const { Game()->SetMessage(text, Game()->GetActiveTime()); }

bool GameplayScene::Load()
{
    GameWorld* game = Game();
    // A score the high scores did not file belongs to the game before; left standing, it would be
    // offered again to the table of this level (or of level 1, for a continued game).
    game->SetLastScore(0);
    Board* board = LevelRules::NewBoard(game->GetLevelNumber(), game->GetStoneRandom());
    FindArt();
    float elapsed = 0.0f;
    pending.Clear();
    recording = false;
    staged = false;
    if (game->GetLevelNumber() == 0) {
        ReadContinueFile(board, elapsed);  // a refused file leaves the new board and the clock at 0
        board->SetRandom(game->GetStoneRandom());
        RemoveContinueFile();
    } else {
        BeginStage();
    }
    rules.Start(board, elapsed);
    ReportMissingArt();
    return true;
}

void GameplayScene::KeepForLater() const
{
    if (rules.GetBoard() && rules.GetElapsed() <= kEndSeconds) {
        WriteContinueFile(rules.GetBoard(), rules.GetElapsed());
    }
}

bool GameplayScene::Unload()
{
    KeepForLater();
    rules.Stop();
    recording = false;
    staged = false;
    Post(String());
    return true;
}

// A new level on a stage: the seed given on the command line, else (with the online scores on) the
// stage in hand, whose seed the service drew (a replayed session gives the recorded one instead, and its
// score stays local). The stones start from it, and the level is recorded
// when a file asks for it or the service is to have it. No stage in hand: a local seed, a local score.
void GameplayScene::BeginStage()
{
    GameWorld* game = Game();
    const StagePlay& stage = game->GetStagePlay();
    String stageId = stage.stageId;
    uint32_t seed = stage.seed;
    if (!stage.seedSet && !PlatTakeScriptedStageSeed(&seed)) {
        OnlineScores* online = game->GetOnline();
        if (!online || !online->TakeStage(&stageId, &seed)) {
            return;
        }
        staged = true;
        PlatNoteStageSeed(seed);
    }
    game->GetStoneRandom()->Seed(seed);
    recording = staged || !stage.recordPath.IsEmpty();
    if (recording) {
        recorder.Begin(stageId, game->GetLevelNumber(), seed);
    }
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
    for (const char* wanted : kNames) {
        if (!kestan->GetAnimation(wanted)) {
            missing.Append(missing.IsEmpty() ? "" : ", ");
            missing.Append(wanted);
        }
    }
    int32_t pictures = stoneAnimation ? stoneAnimation->GetObjectCount() : 0;
    int32_t colours = rules.GetBoard()->GetColourCount();
    if (stoneAnimation && pictures < colours) {
        missing.Append(missing.IsEmpty() ? "" : ", ");
        missing.Append(String("VELMARIS pictures ") + String(pictures, 10) + " to " + String(colours - 1, 10));
    }
    if (!missing.IsEmpty()) {
        WriteLog(String("Gameplay: sprite KESTAN lacks ") + missing + "; drawn without them");
    }
}

bool GameplayScene::Update(float dt, bool)
{
    if (!rules.GetBoard()) {
        return true;
    }
    // The frame that ends the level reads no input: what came stays in the input state.
    if (!rules.EndsIn(dt)) {
        TakeInput(Game()->GetInput());
    }
    LevelFrame frame;
    rules.Update(dt, &pending, &frame);
    RecordFrame(dt);
    if (frame.ended) {
        EndLevel();
        return true;
    }
    ShowFrame(frame);
    return true;
}

// The taps and key releases the level reads move from the input state to the rules' input (and,
// when recording, into the recording at this frame).
void GameplayScene::TakeInput(InputState* input)
{
    static const struct {
        int32_t slot;
        LevelKey key;
        LevelRole role;
    } kKeys[] = {{kKeySlotA, kLevelKeyA, kRoleA},           {kKeySlotB, kLevelKeyB, kRoleB},
                 {kKeySlotStart, kLevelKeyStart, kRoleStart}, {kKeySlotLeft, kLevelKeyLeft, kRoleLeft},
                 {kKeySlotRight, kLevelKeyRight, kRoleRight}, {kKeySlotUp, kLevelKeyUp, kRoleUp},
                 {kKeySlotDown, kLevelKeyDown, kRoleDown}};
    if (Consume(&input->stylusDown)) {
        pending.Tap(input->stylusDownPoint);
        if (recording) {
            recorder.AddEvent(kEventTap, 0, input->stylusDownPoint.x, input->stylusDownPoint.y);
        }
    }
    for (const auto& k : kKeys) {
        if (Consume(&input->released[k.slot])) {
            pending.Release(k.key);
            if (recording) {
                recorder.AddEvent(kEventRelease, k.role, 0, 0);
            }
        }
    }
}

// Every frame's step is a whole number of milliseconds (the tick counter's); one that is not, or a
// level longer than a recording holds, cannot be replayed, so the recording stops.
void GameplayScene::RecordFrame(float dt)
{
    if (!recording) {
        return;
    }
    uint32_t ms = dt >= 0.0f && dt <= 4.0e6f ? static_cast<uint32_t>(std::lround(dt * 1000.0f)) : 0;
    if (static_cast<float>(ms) * 0.001f != dt || recorder.IsFull()) {
        WriteLog("Level recording stopped: a frame step is not whole milliseconds, or the level outgrew it");
        recording = false;
        return;
    }
    recorder.AddFrame(ms);
}

// The recording goes to its file whole or not at all (a temporary beside it, renamed over), and a
// staged level's to the online scores' outbox.
bool GameplayScene::FinishRecording()
{
    if (!recording) {
        return false;
    }
    recording = false;
    const String& path = Game()->GetStagePlay().recordPath;
    std::vector<uint8_t> bytes;
    String reason;
    if (!WriteLevelRecording(recorder.GetRecording(), &bytes, &reason)) {
        WriteLog(String("Level recording not written: ") + reason);
        return false;
    }
    int32_t score = rules.GetBoard()->Score();
    if (staged) {
        Game()->GetOnline()->FinishLevel(bytes, score);
    }
    if (!path.IsEmpty() && WriteOutputFile(path, bytes)) {
        WriteLog(String("Level recording written to ") + path + ": score " + String(score, 10));
    }
    return staged;
}

void GameplayScene::EndLevel()
{
    GameWorld* game = Game();
    game->SetLastScore(rules.GetBoard()->Score());
    game->SetScoreNews(1);
    RemoveContinueFile();
    // A level not sent (no stage, or its recording stopped) still learns where it stands; either way
    // the page no longer shows an older level's line as this one's.
    OnlineScores* online = game->GetOnline();
    if (!FinishRecording() && online) {
        online->ReadRank(game->GetLevelNumber(), rules.GetBoard()->Score());
    }
    RequestScene(kSceneHighScore);
}

// The frame's sounds and messages, in the order the rules met them.
void GameplayScene::ShowFrame(const LevelFrame& frame)
{
    GameWorld* game = Game();
    if (frame.hurry) {
        Post(kHurry);
    }
    if (frame.questionOpenedByTap) {
        Post(kQuestion);
    }
    if (frame.questionClosed) {
        Post(String());
    }
    if (frame.leave) {
        RequestScene(kSceneTitle);
    }
    // A key pick is heard like a tap's: keyboard and controller players get the same burst.
    if ((frame.stylusPick > 0 || frame.keyPick > 0) && game->IsSoundEnabled()) {
        PlayEffect(game->GetBoomSound());
    }
    if (frame.stylusPick > 0) {
        Post(PraiseText(frame.stylusPick, frame.pickColumn, frame.pickRow));
    }
    if (frame.landed && game->IsSoundEnabled()) {
        PlayEffect(game->GetFallSound());
    }
}

// ---- Drawing ----

bool GameplayScene::Render()
{
    const Board* board = rules.GetBoard();
    if (!board) {
        return true;
    }
    float elapsed = rules.GetElapsed();
    DrawAnimation("BG", Vector2(0.0f, 0.0f), elapsed);
    if (!rules.IsAsking()) {
        DrawStones();
        DrawHighlight();
    }
    if (!DrawAnimation("BORDER", Vector2(0.0f, 0.0f), elapsed)) {
        DrawQuitButtonFallback();
    }
    if (rules.IsAsking() && !DrawAnimation("QUIT", Vector2(0.0f, 0.0f), elapsed)) {
        DrawQuestionFallback();
    }
    DrawScore();
    DrawMessage();
    return true;
}

// False when the sprite has no such animation.
bool GameplayScene::DrawAnimation(const char* animationName, const Vector2& origin, float t) const
{
    SpriteAnimation* animation = kestan ? kestan->GetAnimation(animationName) : nullptr;
    if (!animation) {
        return false;
    }
    animation->Draw(Game()->GetDisplay(), origin, t);
    return true;
}

void GameplayScene::DrawStones() const
{
    const Board* board = rules.GetBoard();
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
    const Board* board = rules.GetBoard();
    float elapsed = rules.GetElapsed();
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
    const Board* board = rules.GetBoard();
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
    const Board* board = rules.GetBoard();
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
    const Board* board = rules.GetBoard();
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
    const Board* board = rules.GetBoard();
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
    const Board* board = rules.GetBoard();
    float elapsed = rules.GetElapsed();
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
