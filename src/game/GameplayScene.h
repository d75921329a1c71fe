// GameplayScene.h: one timed level ("STD_GAMEPLAY"): input for its rules, drawing, sounds and messages.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "game/GameScene.h"
#include "game/LevelRecording.h"
#include "game/LevelRules.h"

class Board;
struct InputState;
struct Stone;
class Sound;
class SpriteAnimation;
class Sprite;

// The rules (LevelRules) decide what a frame does; the scene feeds them the input, draws, plays the
// sounds and posts the messages. Leaving before the end saves the game; entering with level 0
// continues it. With a stage seed a new level starts its stones from it, and may be recorded.
class GameplayScene : public GameScene {
public:
    static constexpr float kPlaySeconds = LevelRules::kPlaySeconds;
    static constexpr float kEndSeconds = LevelRules::kEndSeconds;
    static constexpr float kHurrySeconds = LevelRules::kHurrySeconds;
    static const int32_t kBoardLeft = LevelRules::kBoardLeft;
    static const int32_t kBoardTop = LevelRules::kBoardTop;

    GameplayScene();
    ~GameplayScene() override;  // destroys a board left by a Load without Unload

    // A new board of level + 3 colours, or the saved game (level 0), whose file is deleted in every case.
    bool Load() override;
    // Saves the game when the level is not over; posts an empty message.
    bool Unload() override;
    // One frame of the rules, fed the taps and keys it reads; at the level's end the score goes to the
    // world (and the recording to its file); then the frame's sounds and messages.
    bool Update(float dt, bool paused) override;
    // Background, stones and bursts, the highlight, frame, quit question, score and message line
    // (from 300 s to the end "Time's up!" and the score, whatever was posted).
    bool Render() override;

    Board* GetBoard() const { return rules.GetBoard(); }
    bool IsAsking() const { return rules.IsAsking(); }     // the quit question is open
    float GetElapsed() const { return rules.GetElapsed(); }  // seconds of play in this level
    // Saves the level under way as leaving it would (nothing once it is over); the level goes on.
    void KeepForLater() const;

protected:
    // Plays a sound effect once. The sound setting is tested by the caller.
    virtual void PlayEffect(Sound* sound);

private:
    GameplayScene(const GameplayScene&) = delete;
    GameplayScene& operator=(const GameplayScene&) = delete;
    void FindArt();
    void ReportMissingArt() const;
    void Post(const String& text) const;
    void BeginStage();
    void TakeInput(InputState* input);
    void RecordFrame(float dt);
    bool FinishRecording();  // true when the level went to the online scores' outbox
    void EndLevel();
    void ShowFrame(const LevelFrame& frame);

    bool DrawAnimation(const char* animationName, const Vector2& origin, float t) const;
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
    LevelRules rules;
    LevelInput pending;  // taken from the input state, not yet read by the rules
    LevelRecorder recorder;
    bool recording;
    bool staged;  // on the online scores' stage: the level goes to their outbox at its end
};

// The praise posted after a stylus pick of `count` stones on the tapped cell; empty below 20 stones.
String PraiseText(int32_t count, int32_t column, int32_t row);
