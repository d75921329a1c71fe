// Window.cpp: the message queue shared by every window backend, and the window calls forwarded to it.
#include "platform/Window.h"

#include "platform/Platform.h"

#include <deque>
#include <string>

// Everything here runs on the window's thread: the backends post from inside PumpEvents.
namespace {

// Keeps one window, one registered class and one message queue, and hands the remaining window
// work to the installed backend. Backends post from inside PumpEvents, the main loop takes
// messages with peek or get, and dispatch passes them to the registered procedure. The backend and
// the class must be in place before a window can be created. None of this state is locked, so it
// relies on staying on one thread.
WindowBackend* installed = nullptr;
std::u16string className;
PlatWindowProcedure procedure = nullptr;
PlatWindow* window = nullptr;
std::deque<PlatMessage> queue;
// Held apart from the queue so that the quit message comes out only after the queue is empty, even
// if more is posted after the request.
bool quitPending = false;
int32_t quitCode = 0;

std::u16string Text(const uint16_t* text)
{
    std::u16string s;
    for (; text && *text; ++text) {
        s.push_back(static_cast<char16_t>(*text));
    }
    return s;
}

bool Take(PlatMessage* out)
{
    if (!queue.empty()) {
        *out = queue.front();
        queue.pop_front();
        return true;
    }
    if (quitPending) {
        // Cleared on taking, so one request yields one quit message.
        quitPending = false;
        *out = PlatMessage{nullptr, PLAT_MSG_QUIT, static_cast<uint32_t>(quitCode), 0};
        return true;
    }
    return false;
}

}  // namespace

void PlatSetWindowBackend(WindowBackend* backend) { installed = backend; }

PlatWindow* PlatFindWindow(const uint16_t* name, const uint16_t* title)
{
    return installed ? installed->FindRunningWindow(name, title) : nullptr;
}

bool PlatBringToFront(PlatWindow* w) { return installed && w && installed->BringToFront(w); }

bool PlatRegisterWindowClass(const uint16_t* name, PlatWindowProcedure proc)
{
    if (!name || !*name || !proc) {
        return false;
    }
    // Keeps a copy, so the caller's name need not outlive the call; registering again replaces
    // both name and procedure.
    className = Text(name);
    procedure = proc;
    return true;
}

int32_t PlatGetScreenWidth() { return installed ? installed->ScreenWidth() : 0; }

int32_t PlatGetScreenHeight() { return installed ? installed->ScreenHeight() : 0; }

PlatWindow* PlatCreateWindow(const uint16_t* name, const uint16_t* title, int32_t x, int32_t y, int32_t width,
                             int32_t height)
{
    // A second window is refused until the first is destroyed.
    if (!installed || window || !procedure || Text(name) != className) {
        return nullptr;
    }
    window = installed->CreateWindow(title, x, y, width, height);
    return window;
}

bool PlatSetFullScreen(PlatWindow* w, uint32_t flags) { return installed && w && installed->SetFullScreen(w, flags); }

bool PlatShowWindow(PlatWindow* w) { return installed && w && installed->ShowWindow(w); }

bool PlatUpdateWindow(PlatWindow* w)
{
    if (!w || w != window) {
        return false;
    }
    // Bypasses the queue, so painting finishes before the call returns. The procedure cannot be
    // null here, since no window is made without one.
    procedure(w, PLAT_MSG_PAINT, 0, 0);
    return true;
}

void PlatSetTextEntry(bool on)
{
    if (installed) {
        installed->SetTextEntry(on);
    }
}

void PlatNoteStageSeed(uint32_t seed)
{
    if (installed) {
        installed->NoteStageSeed(seed);
    }
}

bool PlatTakeScriptedStageSeed(uint32_t* seed) { return installed && installed->TakeStageSeed(seed); }

void PlatDestroyWindow(PlatWindow* w)
{
    if (installed && w && w == window) {
        installed->DestroyWindow(w);
        window = nullptr;
    }
}

bool PlatPeekMessage(PlatMessage* out)
{
    if (queue.empty() && !quitPending && installed) {
        installed->PumpEvents(false);
    }
    // Unlike PlatGetMessage, this also returns true for the quit message, so the caller must check
    // the message number.
    return Take(out);
}

bool PlatGetMessage(PlatMessage* out)
{
    while (!Take(out)) {
        if (!installed) {
            // Nothing could ever arrive: end the loop rather than hang.
            *out = PlatMessage{nullptr, PLAT_MSG_QUIT, 0, 0};
            return false;
        }
        // May return with nothing posted after a short while, hence the loop.
        installed->PumpEvents(true);
    }
    return out->message != PLAT_MSG_QUIT;
}

int32_t PlatDispatchMessage(const PlatMessage* message)
{
    // Drops the quit message, which has no window, and messages still queued for a window already
    // destroyed.
    if (!message || !message->window || message->window != window) {
        return 0;
    }
    return procedure(message->window, message->message, message->first, message->second);
}

void PlatPostMessage(PlatWindow* w, uint32_t message, uint32_t first, uint32_t second)
{
    queue.push_back(PlatMessage{w, message, first, second});
}

void PlatPostQuitMessage(int32_t exitCode)
{
    quitPending = true;
    quitCode = exitCode;
}

int32_t PlatDefWindowProc(PlatWindow*, uint32_t, uint32_t, uint32_t)
{
    // Nothing on our desktops needs the window manager's default work: the backends draw and close
    // the window themselves.
    return 0;
}

void PlatClearMessages()
{
    queue.clear();
    quitPending = false;
    quitCode = 0;
}
