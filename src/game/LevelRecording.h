// LevelRecording.h: a played level as the score service receives it: the stage, the level, the rules
// version, the seed, each frame's clock step and the inputs at the frame they reached the game; its
// strict reader and its writer. The byte layout is written down in docs/level-recording.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/String.h"

// The version of the level's rules (LevelRules, Board and the stone generator). It changes whenever
// a change there could make a recorded level end with another score.
const uint32_t kRulesVersion = 1;

const uint32_t kRecordingFormat = 1;            // the layout's own version, the byte after the magic
const uint32_t kMostRecordingFrames = 400000;   // a little under two hours at 60 frames a second
const size_t kMostRecordingBytes = 256 * 1024;
const uint32_t kMostFrameStepMs = 1000;         // a longer step (a minimised game) cannot be verified
const size_t kMostStageIdBytes = 64;            // printable ASCII without space
const int32_t kMostRecordingLevel = 61;         // level + 3 colours stays within the board's limit

// The inputs of the headless script's vocabulary. Only taps (and stylus-downs) and key releases
// change what a level does; the rest is kept so that a recording says what happened.
enum LevelEventKind {
    kEventTap,         // stylus down and up at (x, y)
    kEventStylusDown,  // at (x, y)
    kEventStylusMove,
    kEventStylusUp,
    kEventKey,         // `role` pressed and released
    kEventPress,
    kEventRelease,
    kEventFocus,
    kEventUnfocus,
    kEventMinimise,
    kEventRestore,
    kEventKindCount
};

// The script's roles, in this order: start up down left right a b c 0..9.
enum LevelRole {
    kRoleStart,
    kRoleUp,
    kRoleDown,
    kRoleLeft,
    kRoleRight,
    kRoleA,
    kRoleB,
    kRoleC,
    kRoleDigit0,  // digits 0..9 are roles kRoleDigit0 .. kRoleDigit0 + 9
    kRoleCount = kRoleDigit0 + 10
};

struct LevelEvent {
    uint32_t frame;  // it reached the game before this frame's update (0 is the first frame)
    uint8_t kind;    // LevelEventKind
    uint8_t role;    // LevelRole, for the key kinds; 0 otherwise
    int16_t x;       // screen pixels, for the stylus kinds; 0 otherwise
    int16_t y;
};

// `frames` frames in a row whose clock moved by `ms` milliseconds each (dt = ms × 0.001 s).
struct LevelStepRun {
    uint32_t ms;
    uint32_t frames;
};

struct LevelRecording {
    String stageId;         // the stage the service issued; empty for a stage of one's own
    int32_t level;          // 1 .. kMostRecordingLevel
    uint32_t rulesVersion;  // the rules the level was played by (kRulesVersion for this build)
    uint32_t stageSeed;     // the stone generator's seed for the level
    uint32_t frameCount;    // the sum of the runs' frames, 1 .. kMostRecordingFrames
    std::vector<LevelStepRun> steps;  // no run of 0 frames, no two runs in a row with the same step
    std::vector<LevelEvent> events;   // in the order they reached the game, frames never decreasing

    LevelRecording() : level(1), rulesVersion(kRulesVersion), stageSeed(0), frameCount(0) {}
};

// Reads a whole recording; false with the reason (a sentence naming the first fault) for anything
// that is not exactly one well-formed recording: every field in range, the shortest encoding of
// each number, nothing after the end. Any rules version is read: the replay judges it.
bool ParseLevelRecording(const uint8_t* bytes, size_t size, LevelRecording* out, String* reason);

// The checks the reader makes, on a recording built in memory; false with the reason.
bool CheckLevelRecording(const LevelRecording& recording, String* reason);

// The bytes of a recording that passes CheckLevelRecording; false with the reason otherwise (and
// for one above kMostRecordingBytes). Reading the bytes back gives the same recording.
bool WriteLevelRecording(const LevelRecording& recording, std::vector<uint8_t>* out, String* reason);

// Builds a recording frame by frame while a level is played: events first, then the frame they
// reached. Full once kMostRecordingFrames frames are in; later frames are dropped.
class LevelRecorder {
public:
    LevelRecorder();

    void Begin(const String& stageId, int32_t level, uint32_t stageSeed);
    void AddEvent(LevelEventKind kind, int32_t role, int32_t x, int32_t y);  // before the next frame
    void AddFrame(uint32_t ms);
    bool IsFull() const { return recording.frameCount >= kMostRecordingFrames; }
    const LevelRecording& GetRecording() const { return recording; }

private:
    LevelRecording recording;
};
