// HeadlessRunner.h: the window backend of a headless run: a window that exists only in memory, fed by
// a script, with a virtual clock that moves by a fixed step per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Window.h"
#include "platform/headless/HeadlessScript.h"

class HeadlessDisplay;

// The frame loop asks for messages; whenever none is queued a frame follows, so each empty turn
// advances the virtual clock by one step. The script's end posts the destroy message.
class HeadlessRunner : public WindowBackend {
public:
    // The display (not owned) is where screenshots are read; a frame lasts numerator / denominator seconds.
    // The steps are taken over, not copied: a long script's steps are its largest cost.
    HeadlessRunner(HeadlessDisplay* display, std::vector<ScriptStep> steps, uint32_t dtNumerator,
                   uint32_t dtDenominator);

    PlatWindow* FindRunningWindow(const uint16_t* className, const uint16_t* title) override;  // always null
    bool BringToFront(PlatWindow* window) override;
    int32_t ScreenWidth() override;   // the display's drawing area
    int32_t ScreenHeight() override;
    PlatWindow* CreateWindow(const uint16_t* title, int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetFullScreen(PlatWindow* window, uint32_t flags) override;
    bool ShowWindow(PlatWindow* window) override;
    void DestroyWindow(PlatWindow* window) override;
    // Runs the script up to its next wait; while the window is minimised (`wait`) waits pass at once.
    void PumpEvents(bool wait) override;
    bool TakeStageSeed(uint32_t* seed) override;  // the script's last "stage-seed", once

    // Every step taken; a last wait of frames counts once its frames have run (the game may end on the last).
    bool ScriptFinished() const
    {
        return next >= steps.size() && (!waiting || (waitKind != kStepWaitTime && waitLeftFrames == 0));
    }
    int32_t CurrentLine() const;      // the line of the step being run, for messages
    int32_t FailedShots() const { return failedShots; }

private:
    PlatWindow* Handle() { return reinterpret_cast<PlatWindow*>(this); }
    void AdvanceStep();               // one frame step of the virtual clock, rounding carried exactly
    void AdvanceFrame();              // the step before a frame (none before the first)
    void FinishWait();                // the rest of the current wait at once
    void Run(const ScriptStep& step);
    void Shot(const ScriptStep& step);
    void EndScript();

    HeadlessDisplay* display;
    std::vector<ScriptStep> steps;
    size_t next;
    uint64_t stepNumerator;           // milliseconds x denominator per frame
    uint64_t stepDenominator;
    uint64_t carried;                 // the part of a millisecond still owed, in 1 / denominator
    bool firstFrame;
    bool waiting;
    ScriptStepKind waitKind;
    uint32_t waitLeftFrames;
    uint32_t waitStartTick;
    bool stageSeedGiven;
    uint32_t stageSeed;
    uint32_t waitMs;
    bool posted;                      // this turn posted messages: they go before any frame
    bool windowOpen;
    bool destroyPosted;
    int32_t failedShots;
};
