// Window.h: the one game window and its message queue, with the window manager's message numbers:
// finding a running instance, creating the window, taking, waiting for and dispatching messages.
#pragma once

#include <cstdint>

#include "platform/Display.h"

// Message numbers and what their two parameters carry.
const uint32_t PLAT_MSG_DESTROY = 2;        // the window is gone
const uint32_t PLAT_MSG_SIZE = 5;           // first: size type (PLAT_SIZE_...)
const uint32_t PLAT_MSG_ACTIVATE = 6;       // first: low 16 bits nonzero when activated
const uint32_t PLAT_MSG_PAINT = 15;         // the window wants its picture again
const uint32_t PLAT_MSG_QUIT = 18;          // end of the message loop; first: exit code
const uint32_t PLAT_MSG_ERASE = 20;         // erase the background
const uint32_t PLAT_MSG_KEYDOWN = 256;      // first: key code (Input.h)
const uint32_t PLAT_MSG_KEYUP = 257;        // first: key code
const uint32_t PLAT_MSG_CHAR = 258;         // first: a typed character, 32..126, or 8 for Backspace
const uint32_t PLAT_MSG_COMMAND = 273;      // first: low 16 bits the command identifier
const uint32_t PLAT_MSG_STYLUSMOVE = 512;   // first: button flags; second: x low 16 bits, y high 16 bits
const uint32_t PLAT_MSG_STYLUSDOWN = 513;
const uint32_t PLAT_MSG_STYLUSUP = 514;

const uint32_t PLAT_SIZE_RESTORED = 0;
const uint32_t PLAT_SIZE_MINIMISED = 1;
const uint32_t PLAT_SIZE_MAXIMISED = 2;
const uint32_t PLAT_SIZE_HIDDEN = 4;        // hidden because another window is maximised

const uint32_t PLAT_ACTIVATE_OFF = 0;
const uint32_t PLAT_ACTIVATE_ON = 1;

const uint32_t PLAT_COMMAND_CANCEL = 2;
const uint32_t PLAT_STYLUS_BUTTON = 1;      // button flag of the stylus (left mouse button)
const uint32_t PLAT_FULLSCREEN_FLAGS = 42;  // hide the task bar, the input-panel button and the start icon

struct PlatMessage {
    PlatWindow* window;
    uint32_t message;
    uint32_t first;
    uint32_t second;
};

// The stylus parameter: x in the low 16 bits, y in the high 16 bits, both unsigned.
inline uint32_t PlatStylusParam(uint32_t x, uint32_t y) { return (x & 0xFFFF) | ((y & 0xFFFF) << 16); }

typedef int32_t (*PlatWindowProcedure)(PlatWindow* window, uint32_t message, uint32_t first, uint32_t second);

// Start-up, called by the entry point in this order.
PlatWindow* PlatFindWindow(const uint16_t* className, const uint16_t* title);  // a running instance's window, or null
bool PlatBringToFront(PlatWindow* window);
bool PlatRegisterWindowClass(const uint16_t* className, PlatWindowProcedure procedure);
int32_t PlatGetScreenWidth();                // pixels of the game's screen
int32_t PlatGetScreenHeight();
// A visible top-level window of a registered class, or null; its first size and activation messages are queued.
PlatWindow* PlatCreateWindow(const uint16_t* className, const uint16_t* title, int32_t x, int32_t y,
                             int32_t width, int32_t height);
bool PlatSetFullScreen(PlatWindow* window, uint32_t flags);
bool PlatShowWindow(PlatWindow* window);
bool PlatUpdateWindow(PlatWindow* window);  // sends the paint message to the procedure at once
void PlatDestroyWindow(PlatWindow* window);

// The message pump, called by the main loop.
bool PlatPeekMessage(PlatMessage* out);      // takes a waiting message without blocking; false when none
bool PlatGetMessage(PlatMessage* out);       // waits for one; false only for the end of the loop
int32_t PlatDispatchMessage(const PlatMessage* message);  // the window procedure's result
void PlatPostMessage(PlatWindow* window, uint32_t message, uint32_t first, uint32_t second);  // backends
// The end of the loop arrives once every earlier message has been taken.
void PlatPostQuitMessage(int32_t exitCode);
int32_t PlatDefWindowProc(PlatWindow* window, uint32_t message, uint32_t first, uint32_t second);
void PlatClearMessages();                    // empties the queue and the end-of-loop request (a new run)

// Text entry, switched on by the name entry while it is shown: typed characters then arrive as
// PLAT_MSG_CHAR, and the space bar types a space instead of acting as the start key. Off at start-up.
void PlatSetTextEntry(bool on);

// A stage seed a level starts from, for --record, and the one a headless script's "stage-seed N"
// gives the next level in its place, so a recorded session replays without the service.
void PlatNoteStageSeed(uint32_t seed);
bool PlatTakeScriptedStageSeed(uint32_t* seed);

// Whether the marker "Double.qtx" lies beside the program or in the state folder, as a regular file
// that opens: the screen is then 480 x 640, not 240 x 320.
bool PlatHasDoubleScreen();

// A backend carries the window; the queue above is shared by every backend. Installed by the entry
// point (or a test) before the window is looked for.
class WindowBackend {
public:
    // Closes a window still open and lets go of anything the backend holds (a single-instance lock).
    virtual ~WindowBackend() {}
    // Another running instance's window, or null when this one may run (a single-instance lock is taken here).
    virtual PlatWindow* FindRunningWindow(const uint16_t* className, const uint16_t* title) = 0;
    // Raises the window (this backend's own, or the running one FindRunningWindow gave); false otherwise.
    virtual bool BringToFront(PlatWindow* window) = 0;
    // The game screen's width in pixels: 240, or 480 with the double screen; fixed for the run.
    virtual int32_t ScreenWidth() = 0;
    // The game screen's height in pixels: 320, or 640 with the double screen; fixed for the run.
    virtual int32_t ScreenHeight() = 0;
    // The one window, of a width x height screen; posts its first size and activation messages. Null if not made.
    virtual PlatWindow* CreateWindow(const uint16_t* title, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Full screen as far as the system allows (flags: what the handheld hid); false for a window not open.
    virtual bool SetFullScreen(PlatWindow* window, uint32_t flags) = 0;
    // Shows the window in front; false for a window not open.
    virtual bool ShowWindow(PlatWindow* window) = 0;
    // Closes the window without posting anything; a window not open is left alone.
    virtual void DestroyWindow(PlatWindow* window) = 0;
    // Turns system events into posted messages; with `wait` it first blocks until one comes or a short while passes.
    virtual void PumpEvents(bool wait) = 0;
    // Text entry on or off (PlatSetTextEntry); a backend whose characters come from elsewhere ignores it.
    virtual void SetTextEntry(bool) {}
    // A level's stones start from a stage seed the service drew: a recorded session writes it down.
    virtual void NoteStageSeed(uint32_t) {}
    // The stage seed a replayed session gives the level starting now, taken once; false when none.
    virtual bool TakeStageSeed(uint32_t*) { return false; }
};

// Installs the backend (not owned); null removes it, after which every call fails safely.
void PlatSetWindowBackend(WindowBackend* backend);
