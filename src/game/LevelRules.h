// LevelRules.h: the rules of one timed level, apart from drawing and sound: the clock, the quit question,
// taps and keys that highlight and pick, the 300 s and 303 s limits and the score. The gameplay scene
// and the replay both run a level through this class, so the two cannot drift apart.
#pragma once

#include <cstdint>

#include "core/Geometry.h"

class Board;
class StoneRandom;

// The screen boxes a tap answers in: the quit button, and the question's yes and no areas while it is open.
extern const Rect kLevelQuitButton;
extern const Rect kLevelYesArea;
extern const Rect kLevelNoArea;

// The keys a level reads; each is set by a release of its key and cleared when the level reads it.
enum LevelKey {
    kLevelKeyA,      // opens the quit question; No to it
    kLevelKeyB,      // No to the quit question
    kLevelKeyStart,  // picks the highlighted group; Yes to the quit question
    kLevelKeyLeft,
    kLevelKeyRight,
    kLevelKeyUp,
    kLevelKeyDown,
    kLevelKeyCount
};

// What reached the level and has not been read yet. A later tap's point replaces an earlier one's:
// the level reads one tap a frame, as the input state holds one.
struct LevelInput {
    bool tap;
    Point tapPoint;  // screen pixels
    bool keys[kLevelKeyCount];

    LevelInput() { Clear(); }
    void Clear();
    void Tap(const Point& p)
    {
        tap = true;
        tapPoint = p;
    }
    void Release(LevelKey key) { keys[key] = true; }
};

// What one Update did, for the scene's sounds and message line.
struct LevelFrame {
    bool ended;                // the clock passed kEndSeconds: nothing else happened in this frame
    bool hurry;                // the clock passed kHurrySeconds for the first time
    bool questionOpenedByTap;  // the quit button opened the question
    bool questionClosed;       // a tap or a key closed it
    bool leave;                // Yes to the question: the level is left for the title
    int32_t stylusPick;        // stones picked by a tap (0: none), at pickColumn, pickRow
    int32_t pickColumn;
    int32_t pickRow;
    int32_t keyPick;           // stones picked by the start key (0: none)
    bool landed;               // a stone came to rest

    LevelFrame() { Clear(); }
    void Clear();
};

// Picks are accepted while the clock is below kPlaySeconds; the level ends in the first update whose
// clock passes kEndSeconds. The clock stands still while the quit question is open.
class LevelRules {
public:
    static constexpr float kPlaySeconds = 300.0f;
    static constexpr float kEndSeconds = 303.0f;
    static constexpr float kHurrySeconds = 290.0f;
    static const int32_t kBoardLeft = 12;  // screen position of board pixel (0, 0)
    static const int32_t kBoardTop = 52;

    LevelRules();
    ~LevelRules();  // destroys the board

    // A new board for `level` (0: a continued game): level + 3 colours, its stones from `random` (not
    // owned). The game and the replay both make their boards here, so a replayed level meets the
    // board it was played on.
    static Board* NewBoard(int32_t level, StoneRandom* random);

    // Begins a level on `board` (owned from now on; a previous one is destroyed) at `elapsed` seconds.
    void Start(Board* board, float elapsed);
    // Destroys the board; the level is over or abandoned.
    void Stop();

    // One frame of dt seconds. Reads and clears `input` unless the frame ends the level (then the
    // input is left as it was). Nothing happens without a board. `out` tells what happened.
    void Update(float dt, LevelInput* input, LevelFrame* out);

    Board* GetBoard() const { return board; }
    bool IsAsking() const { return asking; }   // the quit question is open
    float GetElapsed() const { return elapsed; }
    // Whether an Update of dt would end the level (and so read no input).
    bool EndsIn(float dt) const { return (asking ? elapsed : elapsed + dt) > kEndSeconds; }

private:
    LevelRules(const LevelRules&) = delete;
    LevelRules& operator=(const LevelRules&) = delete;

    bool AnswerQuestion(const Point& p, LevelFrame* out);
    void AnswerByKey(bool no, bool yes, LevelFrame* out);
    void PickByStylus(const Point& p, LevelFrame* out);
    void HandleKeys(const LevelInput& input, bool start, LevelFrame* out);

    Board* board;
    bool asking;
    float elapsed;
    bool hurryPassed;
};
