// EntryPoint.h: the program's start-up, main loop and shut-down around one application and its window,
// as one call or as start, turn and finish.
#pragma once

#include <cstdint>

class Application;

typedef Application* (*ApplicationFactory)();

// Refuses a second instance (raising the running window), creates the application and its window,
// starts it, runs frames while the window is active and focused, and shuts down in order. The window
// and display backends must be installed; the log is told the "Log" folder of the program folder
// chosen by then. Returns the exit code: 0, or the status the world was given when the game could not
// go on (1 for a damaged data pack).
int32_t RunApplication(ApplicationFactory create);

// The same run in three steps, for a host that owns the loop (the browser calls one turn per frame).
// Start runs the start-up; false when there is nothing to run (another instance, a failed start), with
// everything already released.
bool StartApplication(ApplicationFactory create);
// One pass of the main loop: the waiting messages, then at most one frame. With `mayWait`, an inactive
// window waits for its next message here. False once the loop has ended (or nothing was started).
bool RunApplicationTurn(bool mayWait);
// Shut-down in order: the current scene unloads, the display closes, the application and window go.
// Safe after a failed start and when called twice; may end the run before its loop ended (a page closed).
void FinishApplication();
// The application of the run under way, or null (a host's status line and its tests read its scene).
Application* RunningApplication();
