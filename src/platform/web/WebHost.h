// WebHost.h: the browser's host of one game: the page's folders and backends, and the game's run
// driven one turn per animation frame, ended by the page's going away.
#pragma once

// What the host drives; the game's own start (app/WebMain.cpp) fills it in.
struct WebGame {
    bool (*start)();          // false when there is nothing to run
    bool (*turn)();           // one pass of the main loop; false once the run has ended
    void (*finish)();         // the shut-down in order; safe when nothing runs
    const char* (*scene)();   // the current scene's name, "" for none (the page's tests read it)
    void (*keep)();           // the page was hidden: save what leaving would (a level under way)
};

// Restores and mirrors the state folder, installs the web backends and starts the game on the page's
// animation frames. Returns main's exit status; the run goes on after it returns.
int WebHostRun(const WebGame& game);
