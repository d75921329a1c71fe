// SdlWindow.cpp: SDL events as window messages: close, minimise, focus, paint, keys, mouse as stylus,
// controller buttons and typed characters.
#include "platform/sdl/SdlWindow.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/headless/ScreenShot.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlScreen.h"

namespace {

// Pressed keys and controller buttons share one set: keys by scan code, buttons above them.
const int32_t kButtonSource = 1 << 20;

std::string Narrow(const uint16_t* text)
{
    std::string s;
    for (; text && *text; ++text) {
        s.push_back(*text < 128 ? static_cast<char>(*text) : '?');
    }
    return s;
}

}  // namespace

SdlWindow::SdlWindow(SdlScreen* s, int32_t windowScale, bool full, ScriptRecorder* sessionRecorder,
                     const std::string& sessionPath, uint32_t sessionSeed)
    : screen(s),
      instance("velmarine"),
      scale(windowScale),
      fullScreen(full),
      windowOpen(false),
      focused(false),
      destroyPosted(false),
      stylusDown(false),
      textEntry(false),
      minimised(false),
      hoverPending(false),
      hoverAt(0),
      posted(0),
      raiseFailed(false),
      recorder(sessionRecorder),
      recordPath(sessionPath),
      recordSeed(sessionSeed),
      lastFrame(0),
      framed(false),
      shots(0)
{
}

SdlWindow::~SdlWindow()
{
    DestroyWindow(Handle());
    instance.Release();
}

PlatWindow* SdlWindow::FindRunningWindow(const uint16_t*, const uint16_t*)
{
    char state[4096];
    int32_t length = PlatGetStateDataFolder(state, sizeof state);
    return instance.Acquire(std::string(state, static_cast<size_t>(length))) ? nullptr : RunningHandle();
}

bool SdlWindow::BringToFront(PlatWindow* window)
{
    if (window == RunningHandle()) {
        raiseFailed = !instance.AskRunningToRaise();
        return !raiseFailed;
    }
    if (window == Handle() && windowOpen) {
        screen->Raise();
        return true;
    }
    return false;
}

int32_t SdlWindow::ScreenWidth() { return PlatHasDoubleScreen() ? 480 : 240; }

int32_t SdlWindow::ScreenHeight() { return PlatHasDoubleScreen() ? 640 : 320; }

PlatWindow* SdlWindow::CreateWindow(const uint16_t* title, int32_t, int32_t, int32_t width, int32_t height)
{
    if (windowOpen || !screen->Open(Narrow(title).c_str(), width, height, scale, fullScreen)) {
        return nullptr;
    }
    windowOpen = true;
    instance.Listen();
    SDL_StopTextInput();  // SDL starts it with the video; the name entry asks for it
    // A new window is shown and in front, as on the handheld; later events keep both flags current.
    // A replay's window starts the same way, so the recording begins after these two.
    Post(PLAT_MSG_SIZE, PLAT_SIZE_RESTORED, 0);
    Post(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON, 0);
    if (recorder && !recorder->Open(recordPath, recordSeed, width >= 480 ? 2 : 1)) {
        DestroyWindow(Handle());
        return nullptr;
    }
    return Handle();
}

bool SdlWindow::SetFullScreen(PlatWindow* window, uint32_t) { return window == Handle() && windowOpen; }

bool SdlWindow::ShowWindow(PlatWindow* window)
{
    if (window != Handle() || !windowOpen) {
        return false;
    }
    screen->Raise();
    return true;
}

void SdlWindow::DestroyWindow(PlatWindow* window)
{
    if (window == Handle() && windowOpen) {
        SetTextEntry(false);
        screen->Close();
        windowOpen = false;
    }
}

void SdlWindow::SetTextEntry(bool on)
{
    if (on == textEntry) {
        return;
    }
    textEntry = on;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlWindow::Post(uint32_t message, uint32_t first, uint32_t second)
{
    // The mouse's last place before this message: a click always comes after the hover that led to it.
    if (hoverPending) {
        hoverPending = false;
        Post(PLAT_MSG_STYLUSMOVE, 0, hoverAt);
    }
    if (message == PLAT_MSG_ACTIVATE) {
        focused = first != PLAT_ACTIVATE_OFF;
    }
    if (message == PLAT_MSG_SIZE) {
        bool away = first == PLAT_SIZE_MINIMISED || first == PLAT_SIZE_HIDDEN;
        // The game measures its first frame back from the restore; the recorded step does too.
        if (minimised && !away && framed) {
            lastFrame = PlatGetRealTickCount();
        }
        minimised = away;
    }
    PlatPostMessage(Handle(), message, first, second);
    ++posted;
    if (Recording()) {
        recorder->Message(message, first, second);
    }
}

void SdlWindow::PostDestroy()
{
    // The close button and a quit request (a signal, the last window gone) often come together.
    if (!destroyPosted) {
        destroyPosted = true;
        Post(PLAT_MSG_DESTROY, 0, 0);
    }
}

void SdlWindow::PumpEvents(bool wait)
{
    posted = 0;
    if (QuitSignalled()) {
        PostDestroy();
    }
    if (instance.TakeRaiseRequest()) {
        screen->Raise();
    }
    SDL_Event event;
    // While minimised the loop waits here; short timeouts keep raise requests answered.
    if (wait && SDL_WaitEventTimeout(&event, 100)) {
        Translate(event);
    }
    while (SDL_PollEvent(&event)) {
        Translate(event);
    }
    // Without the focus no frame runs; rest a little instead of spinning a core.
    if (!wait && posted == 0 && !focused && SDL_WaitEventTimeout(&event, 10)) {
        Translate(event);
    }
    if (hoverPending) {
        hoverPending = false;
        Post(PLAT_MSG_STYLUSMOVE, 0, hoverAt);
    }
    screen->NewTurn();  // the next frame's present waits for the display's refresh
    // An empty queue now means the loop runs a frame.
    if (!wait && posted == 0 && Recording()) {
        RecordFrame();
    }
}

// A recorded session's frames read the virtual clock, moved here by the real time since the last
// frame (the first costs none), so the replay can move its clock by the same steps.
void SdlWindow::RecordFrame()
{
    uint32_t now = PlatGetRealTickCount();  // a stop of the process is left out, as in play
    uint32_t step = framed ? now - lastFrame : 0;
    lastFrame = now;
    framed = true;
    PlatAdvanceTicks(step);
    recorder->Frame(step);
}

void SdlWindow::NoteStageSeed(uint32_t seed)
{
    if (Recording()) {
        recorder->StageSeed(seed);
    }
}

// Beside the recording (bug.txt gives bug-1.png); the replay writes its own picture of the same
// moment to bug-1-replay.png in its working folder.
void SdlWindow::TakeShot()
{
    std::string stem = recordPath;
    size_t slash = stem.find_last_of('/');
    size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        stem.erase(dot);
    }
    std::string number = "-" + std::to_string(++shots);
    std::string replayName = stem.substr(slash == std::string::npos ? 0 : slash + 1) + number + "-replay.png";
    // A script's file name is one word, and '#' would start a comment.
    for (char& c : replayName) {
        bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        c = plain ? c : '_';
    }
    std::string mine = stem + number + ".png";
    if (WriteScreenShot(mine, screen->FrameBuffer(), screen->ScreenWidth(), screen->ScreenHeight())) {
        std::fprintf(stderr, "velmarine: screenshot %s (the replay writes %s)\n", mine.c_str(), replayName.c_str());
    } else {
        std::fprintf(stderr, "velmarine: cannot write the screenshot %s\n", mine.c_str());
    }
    recorder->Shot(replayName);
}

void SdlWindow::Translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        PostDestroy();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == screen->WindowId()) {
            TranslateWindowEvent(event.window);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        for (const char* c = event.text.text; textEntry && *c; ++c) {
            if (*c >= 32 && *c <= 126) {
                Post(PLAT_MSG_CHAR, static_cast<uint32_t>(*c), 0);
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        TranslateMouse(event);
        break;
    default:
        TranslateController(event);
        break;
    }
}

void SdlWindow::TranslateWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostDestroy();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(PLAT_MSG_SIZE, PLAT_SIZE_MINIMISED, 0);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        Post(PLAT_MSG_SIZE, PLAT_SIZE_HIDDEN, 0);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        Post(PLAT_MSG_SIZE, PLAT_SIZE_RESTORED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Post(PLAT_MSG_SIZE, PLAT_SIZE_MAXIMISED, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_OFF, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The last frame again at once (a frame may not come while a scene switch is pending), then
        // the game's own repaint.
        screen->Present();
        Post(PLAT_MSG_PAINT, 0, 0);
        break;
    default:
        break;
    }
}

void SdlWindow::TranslateKey(const SDL_KeyboardEvent& event)
{
    SDL_Keycode key = event.keysym.sym;
    bool down = event.type == SDL_KEYDOWN;
    if (textEntry && down && key == SDLK_BACKSPACE) {
        Post(PLAT_MSG_CHAR, 8, 0);  // text entry's delete, repeating while held
    }
    if (textEntry && key == SDLK_SPACE) {
        return;  // it types a space (a text event); as the start key too it would act twice
    }
    if (down && event.repeat) {
        return;
    }
    if (down && key == SDLK_F12 && Recording()) {
        TakeShot();
        return;
    }
    bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    if (down && (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
        screen->ToggleFullScreen();
        return;
    }
    PressButton(event.keysym.scancode, KeyCodeForSdlKey(key), down);
}

void SdlWindow::PressButton(int32_t source, uint32_t code, bool down)
{
    if (code == kNoKeyCode) {
        return;
    }
    // A key-up only follows a key-down we posted: the Enter of Alt+Enter never reaches the game.
    if (down) {
        pressed.insert(source);
        Post(PLAT_MSG_KEYDOWN, code, 0);
    } else if (pressed.erase(source)) {
        Post(PLAT_MSG_KEYUP, code, 0);
    }
}

void SdlWindow::TranslateMouse(const SDL_Event& event)
{
    int32_t x = 0;
    int32_t y = 0;
    if (event.type == SDL_MOUSEMOTION) {
        bool inside = screen->WindowToScreen(event.motion.x, event.motion.y, &x, &y);
        if (stylusDown) {
            Post(PLAT_MSG_STYLUSMOVE, PLAT_STYLUS_BUTTON, PlatStylusParam(x, y));
        } else if (inside && event.motion.which != SDL_TOUCH_MOUSEID) {
            // A mouse pointing with no button held; a finger's moves come with it down. Only the last
            // place of a pump is posted, so a sweep over the screen costs one message per turn.
            hoverPending = true;
            hoverAt = PlatStylusParam(x, y);
        }
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) {
        return;
    }
    bool inside = screen->WindowToScreen(event.button.x, event.button.y, &x, &y);
    if (event.type == SDL_MOUSEBUTTONDOWN && inside) {
        // A press on the black bars beside the picture touches nothing. A mouse points at what it
        // presses first, so a menu item is chosen with one click even when the mouse has not moved.
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            hoverPending = false;
            Post(PLAT_MSG_STYLUSMOVE, 0, PlatStylusParam(x, y));
        }
        stylusDown = true;
        Post(PLAT_MSG_STYLUSDOWN, PLAT_STYLUS_BUTTON, PlatStylusParam(x, y));
    } else if (event.type == SDL_MOUSEBUTTONUP && stylusDown) {
        stylusDown = false;
        Post(PLAT_MSG_STYLUSUP, 0, PlatStylusParam(x, y));
    }
}

void SdlWindow::TranslateController(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        SDL_GameControllerOpen(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
        if (pad) {
            SDL_GameControllerClose(pad);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int32_t source = kButtonSource + event.cbutton.which * 64 + event.cbutton.button;
        PressButton(source, KeyCodeForControllerButton(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    default:
        break;
    }
}
