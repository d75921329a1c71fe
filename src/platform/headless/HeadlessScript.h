// HeadlessScript.h: the scripted input of a headless run: a plain text file of waits, key presses,
// taps, drags, typed text and screenshots, read into a list of simple steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ScriptStepKind {
    kStepPost,        // post one window message (message, first, x and y for the stylus)
    kStepWaitFrames,  // run `count` frames
    kStepWaitTime,    // run frames until `count` milliseconds of the virtual clock have passed
    kStepShot,        // write the screen to `text` (.png or .bmp)
    kStepSeed,        // the run's random seed `count`, fixed before the game starts
    kStepFrame,       // run one frame, the virtual clock moved on by `count` milliseconds before it
    kStepStageSeed,   // the next level's stones start from seed `count` (a recorded session's stage)
};

struct ScriptStep {
    ScriptStepKind kind;
    int32_t line;          // where it came from, for messages
    uint32_t message;      // kStepPost
    uint32_t first;        // kStepPost: key code, character, size type, activation
    int32_t x, y;          // kStepPost: stylus point in 240 x 320 screen pixels
    uint32_t count;        // kStepWaitFrames, kStepWaitTime, kStepSeed, kStepFrame, kStepStageSeed
    std::string text;      // kStepShot: the file
};

// Limits that keep every accepted script within a few tens of megabytes of steps: a drag costs two
// steps per frame, a delete one per character.
const size_t kMostScriptBytes = 4 * 1024 * 1024;
const size_t kMostSteps = 500000;
const int32_t kMostDragFrames = 10000;
const int32_t kMostDeletes = 1000;

// Parses a whole script; false with "line N: what is wrong" in *error. One command per line:
//   wait SECONDS | wait N frames       tap X Y        drag X1 Y1 X2 Y2 [FRAMES]
//   key ROLE...  | press ROLE | release ROLE          type TEXT      delete [N]
//   shot FILE.png | shot FILE.bmp      minimise | restore | unfocus | focus     quit
//   stylus down|move|up X Y            frames MS...      seed N (once, before every other command)
// Roles: start up down left right a b c 0..9. '#' starts a comment. Numbers are plain decimals.
bool ParseScript(const std::string& source, std::vector<ScriptStep>* steps, std::string* error);
// Reads the file (a pipe too) and parses it; the error names the file. A folder, or a file above
// kMostScriptBytes, is refused.
bool LoadScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* error);
// The role a key code stands for in a script ("start", "a", "7"); empty for a code no role has.
std::string ScriptRoleName(uint32_t code);
