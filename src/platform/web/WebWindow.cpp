// WebWindow.cpp: browser events as window messages: keys with their page defaults stopped, focus and
// visibility as activation, the pointer as the stylus.
#include "platform/web/WebWindow.h"

#include <emscripten/html5.h>

#include <cstring>

#include "platform/Input.h"
#include "platform/web/WebBridge.h"
#include "platform/web/WebWaveOut.h"

namespace {

// Turns html5 events into the messages a desktop window would send. The free callbacks get the
// WebWindow through their user pointer and call Key, Focus or Show, while the page calls Stylus
// directly; these go through Post, which drops messages while no window is open. Focus and
// visibility are kept apart and combined in UpdateActivation. CreateWindow resets this state and
// attaches the listeners, and DestroyWindow detaches them.
const uint32_t kNoKey = 0;

// The desktop's keys by their position on the keyboard (KeyboardEvent.code).
uint32_t KeyCodeFor(const char* code)
{
    struct Entry {
        const char* code;
        uint32_t key;
    };
    static const Entry table[] = {
        {"ArrowUp", PLAT_KEY_UP},      {"ArrowDown", PLAT_KEY_DOWN}, {"ArrowLeft", PLAT_KEY_LEFT},
        {"ArrowRight", PLAT_KEY_RIGHT}, {"Enter", PLAT_KEY_START},    {"NumpadEnter", PLAT_KEY_START},
        {"Space", PLAT_KEY_START},      {"Escape", PLAT_KEY_A},       {"Backspace", PLAT_KEY_B},
    };
    for (const Entry& e : table) {
        if (std::strcmp(code, e.code) == 0) {
            return e.key;
        }
    }
    // "Digit7" gives '7', that is 55. The test for the end of the string turns down longer names.
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0) {
        return static_cast<uint32_t>(code[5]);
    }
    // "Numpad7" gives the same 55 as "Digit7", while "NumpadAdd" fails the range test and is no
    // game key.
    if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == 0) {
        return static_cast<uint32_t>(code[6]);
    }
    return kNoKey;
}

// Returning true makes the html5 layer prevent the browser's default action. The meta key counts
// as control, so Command shortcuts are left alone too.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self)
{
    return static_cast<WebWindow*>(self)->Key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->key, e->repeat != 0,
                                              e->altKey != 0, e->ctrlKey != 0 || e->metaKey != 0)
               ? EM_TRUE
               : EM_FALSE;
}

// Serves both focus and blur; the event type tells which one came.
EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self)
{
    static_cast<WebWindow*>(self)->Focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self)
{
    static_cast<WebWindow*>(self)->Show(!e->hidden);
    return EM_FALSE;
}

}  // namespace

WebWindow::WebWindow(WebWaveOut* sound)
    : audio(sound),
      otherTab(0),
      windowOpen(false),
      focused(false),
      visible(false),
      active(false),
      stylusDown(false),
      textEntry(false)
{
}

// The listeners hold a raw pointer to this object, so they must be removed before it goes.
WebWindow::~WebWindow() { DestroyWindow(Handle()); }

PlatWindow* WebWindow::FindRunningWindow(const uint16_t*, const uint16_t*)
{
    // The handle is the address of a member, so it never equals Handle() and BringToFront can tell
    // the two apart.
    return vm_web_other_tab() ? OtherTabHandle() : nullptr;
}

bool WebWindow::BringToFront(PlatWindow* window)
{
    if (window == OtherTabHandle()) {
        vm_web_notice("Kestan Velmarine II is already open in another tab.");
        return true;
    }
    return window == Handle() && windowOpen;
}

int32_t WebWindow::ScreenWidth() { return PlatHasDoubleScreen() ? 480 : 240; }

int32_t WebWindow::ScreenHeight() { return PlatHasDoubleScreen() ? 640 : 320; }

PlatWindow* WebWindow::CreateWindow(const uint16_t*, int32_t, int32_t, int32_t width, int32_t height)
{
    if (windowOpen) {
        return nullptr;
    }
    vm_web_open_canvas(width, height);
    // Must be set before the first Post below, which would otherwise drop the message.
    windowOpen = true;
    focused = true;  // a page that has just loaded is in front, as a new window is
    visible = !vm_web_document_hidden();
    active = false;
    stylusDown = false;
    pressed.clear();
    Listen(true);
    Post(PLAT_MSG_SIZE, PLAT_SIZE_RESTORED, 0);
    UpdateActivation();
    // UpdateActivation posts only changes, and active starts false, so a page loaded in a hidden
    // tab would get no activation message at all. This posts the off state, and the game hears
    // exactly one of the two at creation.
    if (!active) {
        Post(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_OFF, 0);
    }
    return Handle();
}

bool WebWindow::SetFullScreen(PlatWindow* window, uint32_t) { return window == Handle() && windowOpen; }

bool WebWindow::ShowWindow(PlatWindow* window) { return window == Handle() && windowOpen; }

void WebWindow::DestroyWindow(PlatWindow* window)
{
    if (window == Handle() && windowOpen) {
        Listen(false);
        windowOpen = false;
        textEntry = false;
        vm_web_paused(0);
    }
}

void WebWindow::Listen(bool on)
{
    const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    void* self = on ? this : nullptr;
    emscripten_set_keydown_callback(target, self, EM_TRUE, on ? OnKey : nullptr);
    emscripten_set_keyup_callback(target, self, EM_TRUE, on ? OnKey : nullptr);
    // Not capturing: only the window's own focus and blur, not those of the page's buttons.
    emscripten_set_focus_callback(target, self, EM_FALSE, on ? OnFocus : nullptr);
    emscripten_set_blur_callback(target, self, EM_FALSE, on ? OnFocus : nullptr);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, on ? OnVisibility : nullptr);
}

void WebWindow::PumpEvents(bool)
{
    // Finished buffers are reported from here, so the sound callbacks run inside the game's own
    // pump and not in a browser event.
    if (audio) {
        audio->Deliver();
    }
}

void WebWindow::SetTextEntry(bool on) { textEntry = on; }

void WebWindow::Post(uint32_t message, uint32_t first, uint32_t second)
{
    if (windowOpen) {
        PlatPostMessage(Handle(), message, first, second);
    }
}

void WebWindow::Focus(bool on)
{
    focused = on;
    UpdateActivation();
}

void WebWindow::Show(bool shown)
{
    visible = shown;
    UpdateActivation();
}

void WebWindow::UpdateActivation()
{
    bool now = focused && visible;
    if (now != active) {
        active = now;
        Post(PLAT_MSG_ACTIVATE, now ? PLAT_ACTIVATE_ON : PLAT_ACTIVATE_OFF, 0);
        vm_web_paused(windowOpen && !now);
    }
}

// Whether the key was the game's: only then is the browser's own action (scrolling, going back) stopped.
bool WebWindow::Key(bool down, const char* code, const char* key, bool repeat, bool alt, bool control)
{
    if (control) {
        return false;  // the browser's shortcuts stay the browser's
    }
    // A page button with the focus keeps its keys (a key let go there after the game had it down
    // still reaches the game).
    if (vm_web_control_focused() && (down || pressed.count(code) == 0)) {
        return false;
    }
    bool fullScreenKey = std::strcmp(code, "F11") == 0 || (alt && std::strcmp(code, "Enter") == 0);
    if (fullScreenKey) {
        if (down && !repeat) {
            vm_web_full_screen();  // inside the key's own handler, as browsers require
        }
        return true;
    }
    bool typed = false;
    if (textEntry && down) {
        if (std::strcmp(code, "Backspace") == 0) {
            Post(PLAT_MSG_CHAR, 8, 0);
            typed = true;
        } else if (key[0] >= 32 && key[0] <= 126 && key[1] == 0) {
            Post(PLAT_MSG_CHAR, static_cast<uint32_t>(key[0]), 0);
            typed = true;
        }
    }
    if (textEntry && std::strcmp(code, "Space") == 0) {
        return true;  // it typed a space; as the start key too it would act twice
    }
    uint32_t game = KeyCodeFor(code);
    if (game == kNoKey) {
        return typed;
    }
    if (down) {
        if (!repeat) {
            pressed.insert(code);
            Post(PLAT_MSG_KEYDOWN, game, 0);
        }
    } else if (pressed.erase(code)) {
        Post(PLAT_MSG_KEYUP, game, 0);
    }
    return true;
}

void WebWindow::Stylus(int32_t kind, int32_t x, int32_t y)
{
    uint32_t at = PlatStylusParam(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    if (kind == 0) {
        stylusDown = true;
        // A tap is a sure sign the page is in front, whatever focus events were missed.
        if (!focused) {
            Focus(true);
        }
        Post(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, at);
    } else if (kind == 1 && stylusDown) {
        Post(PLAT_MSG_STYLUSMOVE, PLAT_STYLUS_BUTTON, at);
    } else if (kind == 2 && stylusDown) {
        stylusDown = false;
        Post(PLAT_MSG_STYLUSUP, 0, at);
    } else if (kind == 3 && !stylusDown) {
        Post(PLAT_MSG_STYLUSMOVE, 0, at);  // a mouse pointing with no button held
    }
}
