// LevelReplayTest.cpp: replays of honest recordings give their score; forged ones are refused with a reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "RandomLevel.h"
#include "game/LevelReplay.h"

namespace {

// The honest levels play on 78, 79 and 80, one seed for each level; the forgeries start from 77
// itself.
const uint32_t kSeed = 77;

bool Contains(const String& text, const char* part) { return std::string(text.CStr()).find(part) != std::string::npos; }

// The recording with its last `n` frames dropped (and the events in them).
LevelRecording CutFrames(LevelRecording r, uint32_t n)
{
    // `n` must be less than the recording's frame count: the subtraction is unsigned, and the loop
    // takes the last run without asking whether one is left.
    r.frameCount -= n;
    while (n > 0) {
        LevelStepRun& run = r.steps.back();
        uint32_t take = run.frames < n ? run.frames : n;
        run.frames -= take;
        n -= take;
        // An emptied run has to go, or the loop would take 0 frames from it forever. With runs
        // ending in 16 ms × 1 and 17 ms × 2, a cut of 3 removes both.
        if (run.frames == 0) {
            r.steps.pop_back();
        }
    }
    // Events stand in frame order, so those past the new end are all at the back. Left in, they
    // would make the recording malformed, and it would be refused for that and not for its early
    // end.
    while (!r.events.empty() && r.events.back().frame >= r.frameCount) {
        r.events.pop_back();
    }
    return r;
}

// Puts the event among the others at its frame, after those already there.
void Insert(LevelRecording* r, const LevelEvent& e)
{
    // Going past equal frames keeps the order in which a frame's earlier events act.
    auto at = r->events.begin();
    while (at != r->events.end() && at->frame <= e.frame) {
        ++at;
    }
    r->events.insert(at, e);
}

}  // namespace

TEST(LevelReplay, HonestRecordingsReplayToTheirScore)
{
    for (int32_t level = 1; level <= 3; level++) {
        int32_t score = 0;
        LevelRecording r = PlayRandomLevel(kSeed + level, 100 + level, level, &score);
        ReplayResult result;
        ASSERT_TRUE(VerifyLevelScore(r, kSeed + level, score, &result)) << result.reason.CStr();
        // A score of 0 would let a replay that picks nothing pass.
        EXPECT_GT(score, 0);
        // The level must end exactly in the last recorded frame; frames left over are refused like
        // missing ones.
        EXPECT_EQ(r.frameCount, result.frames);
        EXPECT_GT(result.clock, 303.0f);
        EXPECT_TRUE(result.reason.IsEmpty());
    }
}

TEST(LevelReplay, ForgedRecordingsAreRefusedWithTheirReason)
{
    int32_t score = 0;
    const LevelRecording honest = PlayRandomLevel(kSeed, 5, 1, &score);
    // Each forgery changes only what it needs of the recording, the seed and the claim, and keeps
    // the rest well formed so that the expected check is the one to refuse it. The last case
    // breaks the frame count on purpose: the verifier gets a structure and not bytes, so it has to
    // check that itself.
    const struct {
        const char* name;
        std::function<void(LevelRecording*, uint32_t*, int32_t*)> forge;
        const char* reason;
    } cases[] = {
        {"a higher claim", [](LevelRecording*, uint32_t*, int32_t* claim) { *claim += 1; }, "not the claimed"},
        {"a tap moved",
         [](LevelRecording* r, uint32_t*, int32_t*) {
             for (LevelEvent& e : r->events) {
                 if (e.kind == kEventTap) {
                     e.x = static_cast<int16_t>(e.x + 24);
                 }
             }
         },
         "not the claimed"},
        {"a pick appended",
         [](LevelRecording* r, uint32_t*, int32_t*) {
             // Twenty pairs of taps, in frames 3000 to 8700. A stone is tapped twice to pick its
             // group, hence the second tap two frames later at the same place.
             for (uint32_t f = 3000; f < 9000; f += 300) {
                 Insert(r, LevelEvent{f, kEventTap, 0, 100, 100});
                 Insert(r, LevelEvent{f + 2, kEventTap, 0, 100, 100});
             }
         },
         "not the claimed"},
        {"a frame step longer",
         [](LevelRecording* r, uint32_t*, int32_t*) {
             // Run 1 is the 17 ms × 2 after the opening 0 ms frame. One of its frames becomes a
             // 900 ms one, so the frame count still fits but the clock gains 883 ms and passes 303
             // s before the last frame.
             r->steps[1].frames--;
             r->steps.insert(r->steps.begin() + 1, LevelStepRun{900, 1});
         },
         "passes 303 s after"},
        {"a step above 1 s",
         [](LevelRecording* r, uint32_t*, int32_t*) {
             // The same exchange with a step 1 ms above the limit, which is refused for the step
             // itself.
             r->steps[1].frames--;
             r->steps.insert(r->steps.begin() + 1, LevelStepRun{1001, 1});
         },
         "above 1 s"},
        {"frames after the end",
         [](LevelRecording* r, uint32_t*, int32_t*) {
             // 5 ms differs from the 16 and 17 ms of the played frames, so the new run cannot
             // repeat its neighbour's step, and frameCount grows with it. Only the frames after
             // the end are wrong.
             r->steps.push_back(LevelStepRun{5, 3});
             r->frameCount += 3;
         },
         "before the recording's end"},
        {"cut before the end", [](LevelRecording* r, uint32_t*, int32_t*) { *r = CutFrames(*r, 200); },
         "before the level's clock passes 303 s"},
        {"another stage's seed", [](LevelRecording*, uint32_t* seed, int32_t*) { *seed += 1; }, "another seed"},
        {"another rules version", [](LevelRecording* r, uint32_t*, int32_t*) { r->rulesVersion = 2; },
         "rules version 2"},
        {"left through the question",
         [](LevelRecording* r, uint32_t*, int32_t*) {
             // The A key opens the quit question in frame 10 and the tap in frame 12 answers it
             // with Yes.
             r->events.insert(r->events.begin(), {LevelEvent{10, kEventKey, kRoleA, 0, 0},
                                                  LevelEvent{12, kEventTap, 0, 60, 170}});
         },
         "left through the quit question"},
        {"malformed in memory", [](LevelRecording* r, uint32_t*, int32_t*) { r->frameCount++; }, "not the frame count"},
    };
    for (const auto& c : cases) {
        // Fresh copies for each case, so that no forgery carries over into the next.
        LevelRecording r = honest;
        uint32_t seed = kSeed;
        int32_t claim = score;
        c.forge(&r, &seed, &claim);
        ReplayResult result;
        EXPECT_FALSE(VerifyLevelScore(r, seed, claim, &result)) << c.name;
        EXPECT_TRUE(Contains(result.reason, c.reason)) << c.name << ": " << result.reason.CStr();
    }
}

// The quit question stops the clock: a level whose question is never answered never ends.
TEST(LevelReplay, ClockStandsStillWhileTheQuestionIsOpen)
{
    LevelRecording r;
    r.frameCount = 20001;
    // 20000 × 17 ms is 340 s, more than the 303 s a level lasts, so only a stopped clock can keep
    // it from ending.
    r.steps = {{0, 1}, {17, 20000}};
    // Releasing A in frame 1 opens the question. That frame's 17 ms still count and nothing after
    // them does, hence the 17 ms in the reason.
    r.events = {{1, kEventRelease, kRoleA, 0, 0}};
    ReplayResult result;
    ASSERT_FALSE(ReplayLevel(r, 0, &result));
    EXPECT_TRUE(Contains(result.reason, "ends at 17 ms of play, before the level's clock passes 303 s"))
        << result.reason.CStr();
    r.events.clear();  // without the question the same frames pass 303 s before their end
    // Still refused, but for the opposite reason: the level ends after 17827 of the 20001 frames,
    // and the rest are too many.
    ASSERT_FALSE(ReplayLevel(r, 0, &result));
    EXPECT_TRUE(Contains(result.reason, "passes 303 s after 17827 frames")) << result.reason.CStr();
}

// A level played in the desktop window (by a mouse, through the X server) on stage seed 555, whose
// high score page showed 19373. Another score here means the rules changed: a change that alters
// how a recorded level ends needs a new kRulesVersion.
TEST(LevelReplay, ALevelPlayedInTheWindowStillEndsWithItsScore)
{
    std::FILE* file = std::fopen(VELMARINE_SOURCE_DIR "/tests/rules/recordings/desktop-seed555-19373.vmlr", "rb");
    ASSERT_NE(nullptr, file);
    // Room for the largest recording allowed. The reader is given `size` and not the buffer's
    // length, because the unused zeros would count as bytes after the last event.
    std::vector<uint8_t> bytes(kMostRecordingBytes);
    size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    LevelRecording r;
    String reason;
    ASSERT_TRUE(ParseLevelRecording(bytes.data(), size, &r, &reason)) << reason.CStr();
    EXPECT_EQ(String("desk-1"), r.stageId);
    ReplayResult result;
    ASSERT_TRUE(VerifyLevelScore(r, 555, 19373, &result)) << result.reason.CStr();
}
