// HeadlessPlatform.cpp: the headless backends' lifetime; no sound device is opened.
#include "platform/headless/HeadlessPlatform.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/HeadlessScript.h"

namespace {

// Loads a script, builds an in-memory display and a runner that plays the script, and installs
// both as backends; stopping removes them and turns the runner's failed shots into an exit status.
// Both objects are owned here from start to stop.
HeadlessDisplay* display = nullptr;
HeadlessRunner* runner = nullptr;

}  // namespace

bool HeadlessStartPlatform(const HeadlessOptions& options)
{
    std::vector<ScriptStep> steps;
    std::string error;
    // Loading comes first, so a bad script leaves nothing created or installed.
    if (!LoadScript(options.scriptPath, &steps, &error)) {
        std::fprintf(stderr, "velmarine: %s\n", error.c_str());
        return false;
    }
    // A seed fixed by the options wins over the script's, which counts here only as the very first
    // step. It is read before the steps are moved into the runner.
    if (!options.seedFixed && !steps.empty() && steps.front().kind == kStepSeed) {
        PlatFixRandomSeed(steps.front().count);
    }
    display = new HeadlessDisplay;
    if (PlatHasDoubleScreen()) {
        display->SetLayout(480, 640, 2, 960);
    }
    runner = new HeadlessRunner(display, std::move(steps), options.dtNumerator, options.dtDenominator);
    PlatUseVirtualTicks(0);
    PlatSetDisplayBackend(display);
    PlatSetWindowBackend(runner);
    return true;
}

int32_t HeadlessStopPlatform()
{
    // Backends are uninstalled before they are deleted, so no forwarded call reaches a freed
    // object.
    PlatSetWindowBackend(nullptr);
    PlatSetDisplayBackend(nullptr);
    int32_t status = 0;
    if (runner) {
        if (!runner->ScriptFinished()) {
            std::fprintf(stderr, "velmarine: the game ended at script line %d, before the script did\n",
                         runner->CurrentLine());
        }
        status = runner->FailedShots() > 0 ? 1 : 0;
    }
    delete runner;
    delete display;
    runner = nullptr;
    display = nullptr;
    return status;
}
