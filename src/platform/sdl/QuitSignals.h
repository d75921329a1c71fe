// QuitSignals.h: the signals that ask a desktop program to end (a closed terminal, Ctrl-C, Ctrl-\,
// kill) caught as one request the program's loop takes up, so it shuts down in order.
#pragma once

// Installs the handler for SIGHUP, SIGINT, SIGQUIT and SIGTERM (after SDL_Init, whose own handler for
// two of them it replaces) and clears any request. Signals the user set to be ignored stay ignored.
void CatchQuitSignals();
// Gives the four signals back to the handlers they had before CatchQuitSignals.
void ReleaseQuitSignals();
// Whether one of them has come since CatchQuitSignals. Safe to ask from any thread.
bool QuitSignalled();
