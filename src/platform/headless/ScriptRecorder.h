// ScriptRecorder.h: writes a desktop session as a headless script (the seed, then the input at the
// frame it reached the game, with each frame's clock step between), reading back every part as it
// writes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/HeadlessScript.h"

// The window backend reports, in order, every message it posts to the game, every turn that runs a
// frame with the milliseconds its clock moved on before it, and every screenshot. Each turn's
// lines are parsed back and compared with what was recorded before they count; a failed write or
// read-back, or a script grown to what a replay can read (kMostSteps, kMostScriptBytes), is said
// once on standard error and ends the recording (the game runs on).
class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();  // Close

    // Creates the file and writes its head and `seed`. `screenScale` is 2 on the 480 x 640 screen
    // (scripts speak 240 x 320). False, with the reason on standard error, when it cannot be written.
    bool Open(const std::string& path, uint32_t seed, int32_t screenScale);
    void Message(uint32_t message, uint32_t first, uint32_t second);
    void Frame(uint32_t ms);
    void Shot(const std::string& file);  // a file name without spaces, ending in .png
    // A level started on a stage seed during the turn last reported: "stage-seed N" goes before that
    // turn's frame, so the replay gives the level the same seed at its start.
    void StageSeed(uint32_t seed);
    // Writes what is still pending and closes the file; false when the recording failed anywhere.
    bool Close();
    bool IsRecording() const { return file != nullptr; }

private:
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    void FlushFrames();
    void FlushMessages();
    // Writes lines that must parse into exactly `expected`.
    void Emit(const std::string& lines, const std::vector<ScriptStep>& expected);
    void Fail(const std::string& why);

    FILE* file = nullptr;
    std::string path;
    int32_t scale = 1;
    bool failed = false;
    size_t stepsWritten = 0;
    size_t bytesWritten = 0;
    std::vector<uint32_t> frames;  // the steps of the frames since the last message
    std::vector<ScriptStep> turn;  // the messages since the last frame, as posts in script points
};
