// LevelRules.cpp: one frame of a level: the clock, the quit question, taps and keys on the board, its step.
#include "game/LevelRules.h"

#include "game/Board.h"

const Rect kLevelQuitButton(190, 300, 240, 320);
const Rect kLevelYesArea(54, 163, 91, 185);
const Rect kLevelNoArea(125, 163, 155, 184);

void LevelInput::Clear()
{
    tap = false;
    tapPoint = Point(0, 0);
    for (bool& key : keys) {
        key = false;
    }
}

void LevelFrame::Clear()
{
    ended = false;
    hurry = false;
    questionOpenedByTap = false;
    questionClosed = false;
    leave = false;
    stylusPick = 0;
    pickColumn = 0;
    pickRow = 0;
    keyPick = 0;
    landed = false;
}

LevelRules::LevelRules() : board(nullptr), asking(false), elapsed(0.0f), hurryPassed(false) {}

LevelRules::~LevelRules() { delete board; }

Board* LevelRules::NewBoard(int32_t level, StoneRandom* random)
{
    Board* board = new Board;
    board->SetRandom(random);
    board->SetColourCount(level + 3);
    return board;
}

void LevelRules::Start(Board* level, float startAt)
{
    if (level != board) {
        delete board;
    }
    board = level;
    asking = false;
    elapsed = startAt;
    hurryPassed = false;
}

void LevelRules::Stop()
{
    delete board;
    board = nullptr;
}

void LevelRules::Update(float dt, LevelInput* input, LevelFrame* out)
{
    out->Clear();
    if (!board) {
        return;
    }
    if (!asking) {
        elapsed += dt;
    }
    if (elapsed > kEndSeconds) {
        out->ended = true;
        return;
    }
    if (!hurryPassed && elapsed > kHurrySeconds) {
        hurryPassed = true;
        out->hurry = true;
    }
    LevelInput taken = *input;
    input->Clear();
    // Keys answer only a question that was open before this frame's input: Escape and Enter
    // between two frames open it and leave it open.
    bool askedBefore = asking;
    bool tapOnBoard = taken.tap && AnswerQuestion(taken.tapPoint, out);
    if (askedBefore) {
        AnswerByKey(taken.keys[kLevelKeyA] || taken.keys[kLevelKeyB], taken.keys[kLevelKeyStart], out);
    } else if (taken.keys[kLevelKeyA]) {
        asking = true;
    }
    if (tapOnBoard) {
        PickByStylus(taken.tapPoint, out);
    }
    HandleKeys(taken, taken.keys[kLevelKeyStart] && !askedBefore, out);
    if (!asking) {
        int32_t landed = 0;
        board->Update(dt, &landed);
        out->landed = landed != 0;
    }
}

// The quit button toggles the question; while it is open the yes area leaves and the no area closes
// it. False when the tap closed the question through the no area: the stone under that area was
// hidden behind the question, so the tap must not reach it.
bool LevelRules::AnswerQuestion(const Point& p, LevelFrame* out)
{
    if (kLevelQuitButton.Contains(p.x, p.y)) {
        asking = !asking;
        out->questionOpenedByTap = asking;
        out->questionClosed = !asking;
    }
    if (!asking) {
        return true;
    }
    if (kLevelYesArea.Contains(p.x, p.y)) {
        out->leave = true;
    } else if (kLevelNoArea.Contains(p.x, p.y)) {
        asking = false;
        out->questionClosed = true;
        return false;
    }
    return true;
}

// A or B answers no and the start key yes, as the taps on the two areas do; no wins when both
// came, since it can be undone. A question a tap has already answered in this frame takes no more.
void LevelRules::AnswerByKey(bool no, bool yes, LevelFrame* out)
{
    if (!asking || out->leave) {
        return;
    }
    if (no) {
        asking = false;
        out->questionClosed = true;
    } else if (yes) {
        out->leave = true;
    }
}

// A first tap on a stone highlights its group; a second on the same cell picks a group of two or more.
void LevelRules::PickByStylus(const Point& p, LevelFrame* out)
{
    int32_t hc = -1;
    int32_t hr = -1;
    int32_t h = board->GetHighlight(&hc, &hr);
    int32_t column = (p.x - kBoardLeft) / board->GetCellWidth();
    int32_t row = (p.y - kBoardTop) / board->GetCellHeight();
    if (asking || column < 0 || column >= board->GetColumns() || row < 0 || row >= board->GetRows()) {
        return;
    }
    if (column != hc || row != hr || h < 2) {
        board->Highlight(column, row);
        return;
    }
    if (elapsed < kPlaySeconds) {
        out->stylusPick = board->Select(column, row);
        out->pickColumn = column;
        out->pickRow = row;
    }
}

// Direction keys move the highlight, from where the board last stored it even while stones fall;
// the start key (when it is not answering the question) picks the highlighted group. The keys do
// nothing while the question is open: the board is frozen and hidden then.
void LevelRules::HandleKeys(const LevelInput& input, bool start, LevelFrame* out)
{
    if (asking) {
        return;
    }
    int32_t c = 0;
    int32_t r = 0;
    board->GetHighlightPosition(&c, &r);
    if (input.keys[kLevelKeyLeft] && c > 0) {
        board->Highlight(--c, r);
    }
    if (input.keys[kLevelKeyRight] && c < board->GetColumns() - 1) {
        board->Highlight(++c, r);
    }
    if (input.keys[kLevelKeyUp] && r > 0) {
        board->Highlight(c, --r);
    }
    if (input.keys[kLevelKeyDown] && r < board->GetRows() - 1) {
        board->Highlight(c, ++r);
    }
    // The count of the group now highlighted, so a move and a pick in one frame never take a lone stone.
    if (start && elapsed < kPlaySeconds && board->GetHighlight(&c, &r) >= 2) {
        out->keyPick = board->Select(c, r);
    }
}
