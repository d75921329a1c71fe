// RandomLevel.h: an honest level recording made without the game: the rules played on a seed with random taps and keys.
#pragma once

#include <random>

#include "game/Board.h"
#include "game/LevelRecording.h"
#include "game/LevelRules.h"
#include "game/StoneRandom.h"

// Plays a level on `seed` with 16 and 17 ms steps (as 60 frames a second give) and random taps on
// the board (each stone twice, to pick its group) and key moves and picks, recording what it fed.
// Ends in the frame whose clock passes 303 s; *score is the board's score then.
inline LevelRecording PlayRandomLevel(uint32_t seed, uint32_t inputSeed, int32_t level, int32_t* score)
{
    std::mt19937 rng(inputSeed);
    StoneRandom random(seed);
    LevelRules rules;
    rules.Start(LevelRules::NewBoard(level, &random), 0.0f);
    LevelRecorder recorder;
    recorder.Begin("random", level, seed);
    LevelInput input;
    LevelFrame frame;
    Point last(0, 0);
    for (uint32_t i = 0; !frame.ended; i++) {
        uint32_t what = rng() % 40;
        if (what == 0) {
            last = Point(12 + static_cast<int32_t>(rng() % 216), 52 + static_cast<int32_t>(rng() % 240));
        }
        if (what <= 1) {
            input.Tap(last);
            recorder.AddEvent(kEventTap, 0, last.x, last.y);
        } else if (what == 2) {
            // Never A: it opens the quit question, which a later tap might answer with Yes.
            LevelRole role = rng() % 6 == 5 ? kRoleC : static_cast<LevelRole>(rng() % 5);
            recorder.AddEvent(kEventKey, role, 0, 0);
            static const LevelKey keys[] = {kLevelKeyStart, kLevelKeyUp, kLevelKeyDown, kLevelKeyLeft, kLevelKeyRight};
            if (role <= kRoleRight) {
                input.Release(keys[role]);
            }
        }
        uint32_t ms = i == 0 ? 0 : (i % 3 == 0 ? 16 : 17);
        recorder.AddFrame(ms);
        rules.Update(static_cast<float>(ms) * 0.001f, &input, &frame);
    }
    *score = rules.GetBoard()->Score();
    return recorder.GetRecording();
}
