// EntryPoint.h: the program's start-up, main loop and shut-down around one application and its window.
#pragma once

#include <cstdint>

class Application;

typedef Application* (*ApplicationFactory)();

// Refuses a second instance (raising the running window), creates the application and its window,
// starts it, runs frames while the window is active and focused, and shuts down in order. The window
// and display backends must be installed. Returns the exit code: 0 on every path.
int32_t RunApplication(ApplicationFactory create);
