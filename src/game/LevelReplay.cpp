// LevelReplay.cpp: feeding a recording's steps and inputs through the level's rules, and judging how it ends.
#include "game/LevelReplay.h"

namespace {

// The String constructor used here takes an int32_t, so a value above 0x7FFFFFFF would come out
// negative after the cast and gets words instead. A rules version can be that large, as any is
// read.
String Decimal(uint32_t value)
{
    return value > 0x7FFFFFFF ? String("more than 2147483647") : String(static_cast<int32_t>(value), 10);
}

// Milliseconds of a clock in seconds, for reasons.
String Seconds(float clock) { return Decimal(static_cast<uint32_t>(clock * 1000.0f)) + " ms"; }

// The key a release of `role` sets in the level, or kLevelKeyCount for one it does not read.
LevelKey KeyOfRole(uint8_t role)
{
    switch (role) {
    case kRoleA:
        return kLevelKeyA;
    case kRoleB:
        return kLevelKeyB;
    case kRoleStart:
        return kLevelKeyStart;
    case kRoleLeft:
        return kLevelKeyLeft;
    case kRoleRight:
        return kLevelKeyRight;
    case kRoleUp:
        return kLevelKeyUp;
    case kRoleDown:
        return kLevelKeyDown;
    default:
        return kLevelKeyCount;
    }
}

// Returns false so a caller can refuse in one statement. Only the reason is set: the frames, clock
// and score already in `out` stay for the caller.
bool Refuse(ReplayResult* out, const String& reason)
{
    out->reason = reason;
    return false;
}

}  // namespace

LevelReplay::LevelReplay() : source(nullptr), played(0), run(0), runPlayed(0), nextEvent(0) {}

bool LevelReplay::Begin(const LevelRecording& recording, uint32_t seed, String* reason)
{
    // Cleared first, so after a refused Begin the Step calls return false and do not go on with an
    // earlier recording.
    source = nullptr;
    // Step indexes the runs without a bounds check, so it depends on this check: the runs must add
    // up to frameCount and none may have 0 frames.
    if (!CheckLevelRecording(recording, reason)) {
        return false;
    }
    if (recording.rulesVersion != kRulesVersion) {
        *reason = String("rules version ") + Decimal(recording.rulesVersion) + " is not this build's (" +
                  Decimal(kRulesVersion) + ")";
        return false;
    }
    if (recording.stageSeed != seed) {
        *reason = "the recording was played on another seed than its stage's";
        return false;
    }
    // Seeded before the board is made, because the board draws its stones from this generator and
    // keeps using it during play.
    random.Seed(seed);
    rules.Start(LevelRules::NewBoard(recording.level, &random), 0.0f);
    input.Clear();
    // Only the pointer is kept, so the recording must outlive the replay's last Step and stay
    // unchanged until then.
    source = &recording;
    played = 0;
    run = 0;
    runPlayed = 0;
    nextEvent = 0;
    return true;
}

// Only a tap (or stylus-down) and the release of a key the level reads change the level's input,
// as they change the game's input state.
void LevelReplay::Feed(const LevelEvent& event)
{
    switch (event.kind) {
    case kEventTap:
    case kEventStylusDown:
        input.Tap(Point(event.x, event.y));
        break;
    case kEventKey:
    case kEventRelease:
        // kLevelKeyCount is one past the end of the input's key array, so it must not reach
        // Release.
        if (KeyOfRole(event.role) != kLevelKeyCount) {
            input.Release(KeyOfRole(event.role));
        }
        break;
    default:
        break;
    }
}

bool LevelReplay::Step(LevelFrame* frame)
{
    if (!source || played >= source->frameCount) {
        return false;
    }
    // Event frames never decrease, so one forward index is enough. With events at frames 0, 0 and
    // 3, the first Step feeds two, the next two feed none and the fourth feeds the last.
    while (nextEvent < source->events.size() && source->events[nextEvent].frame == played) {
        Feed(source->events[nextEvent++]);
    }
    const LevelStepRun& step = source->steps[run];
    // With runs of 2 frames at 16 ms and 1 at 17 ms, the second Step moves `run` to 1 and the
    // third uses 17 ms. `step` still refers to the run of this frame after `run` moves on.
    if (++runPlayed == step.frames) {
        run++;
        runPlayed = 0;
    }
    played++;
    rules.Update(static_cast<float>(step.ms) * 0.001f, &input, frame);
    return true;
}

bool ReplayLevel(const LevelRecording& recording, uint32_t seed, ReplayResult* out)
{
    *out = ReplayResult();
    LevelReplay replay;
    if (!replay.Begin(recording, seed, &out->reason)) {
        return false;
    }
    LevelFrame frame;
    while (replay.Step(&frame)) {
        out->frames = replay.FramesPlayed();
        out->clock = replay.GetRules().GetElapsed();
        if (frame.leave) {
            return Refuse(out, String("the level was left through the quit question after ") +
                                   Decimal(out->frames) + " frames");
        }
        if (frame.ended) {
            // The limit is strict: with 1000 ms steps and no question opened, the clock is at 303
            // s after frame 303 and the level ends in frame 304. A recording of 305 frames is
            // refused there.
            if (out->frames != recording.frameCount) {
                return Refuse(out, String("the level's clock passes 303 s after ") + Decimal(out->frames) +
                                       " frames, before the recording's end (" + Decimal(recording.frameCount) +
                                       " frames)");
            }
            out->score = replay.GetRules().GetBoard()->Score();
            return true;
        }
    }
    return Refuse(out, String("the recording ends at ") + Seconds(out->clock) +
                           " of play, before the level's clock passes 303 s");
}

bool VerifyLevelScore(const LevelRecording& recording, uint32_t seed, int32_t claimed, ReplayResult* out)
{
    if (!ReplayLevel(recording, seed, out)) {
        return false;
    }
    // A refusal here leaves the replayed score in `out`, so the caller can show both numbers.
    if (out->score != claimed) {
        return Refuse(out, String("the replay ends with score ") + String(out->score, 10) + ", not the claimed " +
                               String(claimed, 10));
    }
    return true;
}
