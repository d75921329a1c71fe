// HeadlessRunner.cpp: the scripted window: steps run between frames, waits count frames of the virtual clock.
#include "platform/headless/HeadlessRunner.h"

#include <cstdio>
#include <utility>

#include "platform/Platform.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/ScreenShot.h"

// Plays a parsed script against the frame loop without a real window. PumpEvents feeds steps to
// Run until a wait needs a frame, posted messages need handling first, or the script ends; it then
// returns and the loop takes its turn. Run starts a wait, and PumpEvents or FinishWait ends it,
// through the shared waiting, waitKind, waitLeftFrames and waitMs. The clock is moved here only by
// PlatAdvanceTicks, so script time doesn't depend on real time. Once the steps are used up,
// EndScript posts the destroy message and, if asked again, the quit message.
HeadlessRunner::HeadlessRunner(HeadlessDisplay* screen, std::vector<ScriptStep> script, uint32_t dtNumerator,
                               uint32_t dtDenominator)
    : display(screen),
      steps(std::move(script)),
      next(0),
      stepNumerator(static_cast<uint64_t>(dtNumerator) * 1000),
      stepDenominator(dtDenominator ? dtDenominator : 1),
      carried(0),
      firstFrame(true),
      waiting(false),
      waitKind(kStepWaitFrames),
      waitLeftFrames(0),
      waitStartTick(0),
      stageSeedGiven(false),
      stageSeed(0),
      waitMs(0),
      posted(false),
      windowOpen(false),
      destroyPosted(false),
      failedShots(0)
{
}

PlatWindow* HeadlessRunner::FindRunningWindow(const uint16_t*, const uint16_t*) { return nullptr; }

bool HeadlessRunner::BringToFront(PlatWindow* window) { return window == Handle(); }

int32_t HeadlessRunner::ScreenWidth() { return display->Width(); }

int32_t HeadlessRunner::ScreenHeight() { return display->Height(); }

PlatWindow* HeadlessRunner::CreateWindow(const uint16_t*, int32_t, int32_t, int32_t, int32_t)
{
    // One window at a time: the handle is this object's own address, so a second window could not
    // be told from the first.
    if (windowOpen) {
        return nullptr;
    }
    windowOpen = true;
    // Queued here and not by a step, so a script need not begin with "restore" and "focus".
    PlatPostMessage(Handle(), PLAT_MSG_SIZE, PLAT_SIZE_RESTORED, 0);
    PlatPostMessage(Handle(), PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON, 0);
    return Handle();
}

bool HeadlessRunner::SetFullScreen(PlatWindow* window, uint32_t) { return window == Handle(); }

bool HeadlessRunner::ShowWindow(PlatWindow* window) { return window == Handle(); }

void HeadlessRunner::DestroyWindow(PlatWindow* window)
{
    if (window == Handle()) {
        windowOpen = false;
    }
}

// `next` has already moved past the step being run, hence next - 1. Before the first step this
// gives the first step's line, and 0 for an empty script.
int32_t HeadlessRunner::CurrentLine() const
{
    if (steps.empty()) {
        return 0;
    }
    return steps[next > 0 ? next - 1 : 0].line;
}

// At 1/60 s the numerator is 1000 and the denominator 60: the frames take 16, 17 and 17 ms with
// 40, 20 and 0 carried, exactly 50 ms for three.
void HeadlessRunner::AdvanceStep()
{
    carried += stepNumerator;
    PlatAdvanceTicks(static_cast<uint32_t>(carried / stepDenominator));
    carried %= stepDenominator;
}

void HeadlessRunner::AdvanceFrame()
{
    // The loop measures its first step from this very turn, so the first frame costs no time.
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    AdvanceStep();
}

void HeadlessRunner::FinishWait()
{
    if (waitKind == kStepWaitTime) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps past
        // zero.
        uint32_t elapsed = PlatGetTickCount() - waitStartTick;
        if (elapsed < waitMs) {
            PlatAdvanceTicks(waitMs - elapsed);
        }
    } else if (waitKind == kStepFrame) {
        // Once PumpEvents has begun this frame its time is already on the clock and no frame is
        // left, so nothing more is added.
        PlatAdvanceTicks(waitLeftFrames > 0 ? waitMs : 0);
        waitLeftFrames = 0;
    } else {
        // AdvanceStep, not AdvanceFrame: these frames are never drawn, so each costs its full time
        // and the first-frame rule stays unused.
        for (; waitLeftFrames > 0; --waitLeftFrames) {
            AdvanceStep();
        }
    }
    waiting = false;
}

void HeadlessRunner::PumpEvents(bool wait)
{
    posted = false;
    for (;;) {
        if (waiting) {
            // `waiting` stays set, so the next call, with `posted` cleared, takes up the wait.
            if (posted) {
                return;  // the messages first, then the frames of the wait
            }
            if (wait) {
                // Minimised: no frame runs, the time passes all the same.
                FinishWait();
                continue;
            }
            // Tested before counting down, so a wait of 0 frames passes at once and the count
            // never goes below 0. A wait of 2 returns twice, and the third call goes on to the
            // next step.
            bool done = waitKind == kStepWaitTime ? PlatGetTickCount() - waitStartTick >= waitMs : waitLeftFrames == 0;
            if (done) {
                waiting = false;
                continue;
            }
            if (waitKind == kStepWaitFrames) {
                --waitLeftFrames;
            }
            if (waitKind == kStepFrame) {
                // A frame of its own length: no first-frame rule, the step is as given.
                --waitLeftFrames;
                firstFrame = false;
                PlatAdvanceTicks(waitMs);
            } else {
                AdvanceFrame();
            }
            return;
        }
        // Messages from the last steps are handled before the script is ended on a later call.
        if (next >= steps.size()) {
            if (!posted) {
                EndScript();
            }
            return;
        }
        // `next` moves on before the step runs, because a quit step sets `next` itself.
        Run(steps[next++]);
    }
}

void HeadlessRunner::Run(const ScriptStep& step)
{
    switch (step.kind) {
    case kStepPost: {
        uint32_t second = 0;
        if (step.message >= PLAT_MSG_STYLUSMOVE && step.message <= PLAT_MSG_STYLUSUP) {
            // Scripts speak 240 x 320; a double screen reports twice that.
            int32_t scale = display->Width() >= 480 ? 2 : 1;
            // "tap 100 50" arrives as (200, 100) on a screen 480 wide.
            second = PlatStylusParam(static_cast<uint32_t>(step.x * scale), static_cast<uint32_t>(step.y * scale));
        }
        PlatPostMessage(Handle(), step.message, step.first, second);
        if (step.message == PLAT_MSG_DESTROY) {
            destroyPosted = true;
            next = steps.size();  // quit: the rest of the script is not run
        }
        posted = true;
        break;
    }
    case kStepShot:
        Shot(step);
        break;
    case kStepSeed:
        break;  // taken when the run started
    case kStepStageSeed:
        stageSeedGiven = true;
        stageSeed = step.count;
        break;
    case kStepWaitFrames:
    case kStepWaitTime:
    case kStepFrame:
        waiting = true;
        waitKind = step.kind;
        // `count` holds frames or milliseconds depending on the kind, so waitLeftFrames means
        // nothing during a wait of seconds.
        waitLeftFrames = step.kind == kStepFrame ? 1 : step.count;
        waitMs = step.count;
        waitStartTick = PlatGetTickCount();
        break;
    }
}

bool HeadlessRunner::TakeStageSeed(uint32_t* seed)
{
    if (!stageSeedGiven) {
        return false;
    }
    stageSeedGiven = false;
    *seed = stageSeed;
    return true;
}

void HeadlessRunner::Shot(const ScriptStep& step)
{
    std::vector<uint16_t> screen(static_cast<size_t>(display->Width()) * display->Height());
    display->ReadScreen(screen.data());
    if (!WriteScreenShot(step.text, screen.data(), display->Width(), display->Height())) {
        std::fprintf(stderr, "velmarine: script line %d: cannot write the screenshot %s\n", step.line, step.text.c_str());
        ++failedShots;
    }
}

void HeadlessRunner::EndScript()
{
    if (!destroyPosted) {
        destroyPosted = true;
        PlatPostMessage(Handle(), PLAT_MSG_DESTROY, 0, 0);
        return;
    }
    // The destroy message went by and the loop still asks: end it, so a run always finishes.
    PlatPostQuitMessage(0);
}
