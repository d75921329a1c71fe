// ScriptRunFuzz.cpp: fuzz target for a headless script's steps as the runner runs them.
//
// The input is a script. One that parses is run by the headless runner through the window message
// queue, as the game's loop takes it (a frame whenever the queue is empty, now and then a wait as
// while minimised), for a bounded number of turns. Every stylus message must lie on the 240 x 320
// screen, the line being run must be one of the script's, and a script run to its end must end the
// loop. Screenshot steps are left out: what they write is the screen, whatever the script, under a
// name the reader's own target (fuzz_script) checks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/HeadlessScript.h"

namespace {

const int32_t kMostTurns = 4000;
// After its last step a script ends the loop once the loop has taken what the script posted: the
// messages still queued, the destroy message, then the quit message when the loop asks again.
const int32_t kMostEndingTurns = 1 << 20;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_scriptrun: %s\n", what);
        std::abort();
    }
}

int32_t LastLine(const std::string& source)
{
    int32_t lines = 1;
    for (char c : source) {
        lines += c == '\n';
    }
    return lines;
}

void CheckMessage(const PlatMessage& m)
{
    if (m.message >= PLAT_MSG_STYLUSMOVE && m.message <= PLAT_MSG_STYLUSUP) {
        Check((m.second & 0xFFFF) < 240 && (m.second >> 16) < 320, "a stylus message off the screen");
    }
}

// One turn of the game's loop: a message when one is queued (waiting for it now and then, as while
// minimised), else a frame. True when it was the quit message.
bool Turn(HeadlessRunner& runner, fuzz::Choices& choices, int32_t lastLine)
{
    PlatMessage m;
    bool minimised = choices.Below(8) == 0;
    bool got = minimised ? PlatGetMessage(&m) || m.message == PLAT_MSG_QUIT : PlatPeekMessage(&m);
    if (got) {
        CheckMessage(m);
    }
    Check(runner.CurrentLine() >= 0 && runner.CurrentLine() <= lastLine, "the line run is not in the script");
    return got && m.message == PLAT_MSG_QUIT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HeadlessDisplay* display = new HeadlessDisplay;
    std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptStep> steps;
    std::string error;
    if (!ParseScript(source, &steps, &error)) {
        return 0;
    }
    steps.erase(std::remove_if(steps.begin(), steps.end(), [](const ScriptStep& s) { return s.kind == kStepShot; }),
                steps.end());
    fuzz::Choices choices(data, size);
    PlatUseVirtualTicks(0);
    PlatClearMessages();
    HeadlessRunner runner(display, std::move(steps), 1, 1 + static_cast<uint32_t>(choices.Below(100)));
    PlatSetWindowBackend(&runner);
    Check(runner.CreateWindow(nullptr, 0, 0, 240, 320) != nullptr, "the runner gave no window");
    int32_t last = LastLine(source);
    bool ended = false;
    for (int32_t turn = 0; turn < kMostTurns && !ended; ++turn) {
        ended = Turn(runner, choices, last);
    }
    // A script that finished by the last turn ends the loop once its queued messages are taken.
    for (int32_t turn = 0; runner.ScriptFinished() && turn < kMostEndingTurns && !ended; ++turn) {
        ended = Turn(runner, choices, last);
    }
    Check(ended || !runner.ScriptFinished(), "a finished script did not end the loop");
    PlatSetWindowBackend(nullptr);
    PlatClearMessages();
    return 0;
}
