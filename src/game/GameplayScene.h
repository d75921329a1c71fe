// GameplayScene.h: one timed level of the puzzle ("STD_GAMEPLAY"): taps and keys, the clock, drawing, the quit question.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "engine/Scene.h"

class Board;
class GameWorld;
struct Stone;
class Sound;
class SpriteAnimation;
class Sprite;

// Picks are accepted while the clock is below kPlaySeconds; the level ends in the first update
// whose clock passes kEndSeconds. Leaving earlier saves the game; entering with level 0 continues it.
class GameplayScene : public Scene {
public:
    static constexpr float kPlaySeconds = 300.0f;
    static constexpr float kEndSeconds = 303.0f;
    static constexpr float kHurrySeconds = 290.0f;
    static const int32_t kBoardLeft = 12;  // screen position of board pixel (0, 0)
    static const int32_t kBoardTop = 52;

    GameplayScene();
    ~GameplayScene() override;  // destroys a board left by a Load without Unload

    // A new board of level + 3 colours, or the saved game (level 0), whose file is deleted in every case.
    bool Load() override;
    // Saves the game when the level is not over; posts an empty message.
    bool Unload() override;
    // The clock, the end of the level, taps, the quit question, keys and the board's step.
    bool Update(float dt, bool paused) override;
    // Background, stones and bursts, the highlight, frame, quit question, score and message line
    // (from 300 s to the end "Time's up!" and the score, whatever was posted).
    bool Render() override;

    Board* GetBoard() const { return board; }
    bool IsAsking() const { return quitPrompt != 0; }  // the quit question is open
    float GetElapsed() const { return elapsed; }       // seconds of play in this level

protected:
    // Plays a sound effect once. The sound setting is tested by the caller.
    virtual void PlayEffect(Sound* sound);

private:
    GameplayScene(const GameplayScene&) = delete;
    GameplayScene& operator=(const GameplayScene&) = delete;

    GameWorld* Game() const;
    void FindArt();
    void ReportMissingArt() const;
    void Post(const String& text) const;
    bool AnswerQuestion(const Point& p);
    void AnswerByKey(bool no, bool yes);
    void PickByStylus(const Point& p);
    void HandleKeys(bool start);
    void AdvanceBoard(float dt);

    bool DrawAnimation(const char* name, const Vector2& origin, float t) const;
    void DrawStones() const;
    void DrawStone(const Stone& stone) const;
    void DrawHighlight() const;
    void DrawGroupSize(int32_t count, int32_t column, int32_t row) const;
    void DrawGroupOutline(Color colour) const;
    void DrawQuestionFallback() const;
    void DrawQuitButtonFallback() const;
    void DrawScore() const;
    void DrawMessage() const;

    Sprite* kestan;
    SpriteAnimation* stoneAnimation;
    SpriteAnimation* burstAnimation;
    Board* board;
    int32_t quitPrompt;
    float elapsed;
    bool hurryPosted;
};

// The praise posted after a stylus pick of `count` stones on the tapped cell; empty below 20 stones.
String PraiseText(int32_t count, int32_t column, int32_t row);
