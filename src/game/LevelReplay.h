// LevelReplay.h: a recorded level played again from its seed with the game's own rules, without
// drawing, sound or a data pack, to the score it ends with or the reason it cannot count.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "game/Board.h"
#include "game/LevelRecording.h"
#include "game/LevelRules.h"
#include "game/StoneRandom.h"

struct ReplayResult {
    int32_t score;    // the board's score when the level ended (valid when the replay succeeds)
    uint32_t frames;  // frames played
    float clock;      // the level's clock after the last frame played, in seconds
    String reason;    // why the recording does not count; empty on success

    ReplayResult() : score(0), frames(0), clock(0.0f) {}
};

// Plays `recording` on a board whose stones come from `seed` (the stage's seed, as the service
// issued it). True, with the score, when the recording is sound, was made by these rules on this
// seed, and the level's clock passes 303 s in exactly its last frame. False with the reason
// otherwise: malformed, another rules version or seed, a frame step above 1 s, the level left
// through the quit question, its clock passing 303 s before the last frame or not at all.
bool ReplayLevel(const LevelRecording& recording, uint32_t seed, ReplayResult* out);

// ReplayLevel, then the score compared with the one the player claims: false with "the replay ends
// with score X, not the claimed Y" when they differ (out->score is the replayed one).
bool VerifyLevelScore(const LevelRecording& recording, uint32_t seed, int32_t claimed, ReplayResult* out);

// The replay a frame at a time, for tests that hold it beside the gameplay scene.
class LevelReplay {
public:
    LevelReplay();
    // False with the reason for a recording that cannot be played (malformed, another version or seed).
    bool Begin(const LevelRecording& recording, uint32_t seed, String* reason);
    // Plays the next frame: its events reach the input, then the rules run its step.
    bool Step(LevelFrame* frame);  // false once every frame is played
    uint32_t FramesPlayed() const { return played; }
    const LevelRules& GetRules() const { return rules; }

private:
    LevelReplay(const LevelReplay&) = delete;
    LevelReplay& operator=(const LevelReplay&) = delete;

    void Feed(const LevelEvent& event);

    const LevelRecording* source;
    StoneRandom random;
    LevelRules rules;
    LevelInput input;
    uint32_t played;
    size_t run;         // the step run of the next frame
    uint32_t runPlayed;  // frames of that run already played
    size_t nextEvent;
};
