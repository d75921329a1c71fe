// SdlWindow.h: the window backend of the desktop: one SDL window, its events turned into the
// window manager's messages, game controllers as buttons, and the single-instance rule.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/Window.h"
#include "platform/headless/ScriptRecorder.h"
#include "platform/sdl/InstanceLock.h"

class SdlScreen;

class SdlWindow : public WindowBackend {
public:
    // The screen is not owned; CreateWindow opens it at `scale` (0: fit the desktop). With a recorder
    // (not owned, not yet open) the session is recorded from the window's creation on: the frames
    // then read a virtual clock moved by the real time at each frame, and F12 takes a screenshot
    // that the recording takes too.
    SdlWindow(SdlScreen* screen, int32_t scale, bool fullScreen, ScriptRecorder* recorder = nullptr,
              const std::string& recordPath = std::string(), uint32_t recordSeed = 0);
    ~SdlWindow() override;  // closes the window and lets go of the single-instance lock

    // Takes the single-instance lock; when another instance holds it, a handle that raises that one.
    PlatWindow* FindRunningWindow(const uint16_t* className, const uint16_t* title) override;
    bool BringToFront(PlatWindow* window) override;
    int32_t ScreenWidth() override;   // 240, or 480 with the double screen
    int32_t ScreenHeight() override;  // 320, or 640
    PlatWindow* CreateWindow(const uint16_t* title, int32_t x, int32_t y, int32_t width, int32_t height) override;
    bool SetFullScreen(PlatWindow* window, uint32_t flags) override;  // the desktop keeps its task bar
    bool ShowWindow(PlatWindow* window) override;
    void DestroyWindow(PlatWindow* window) override;
    void PumpEvents(bool wait) override;
    void SetTextEntry(bool on) override;  // SDL's text input; the space bar types instead of starting
    void NoteStageSeed(uint32_t seed) override;  // into the recorded session, when there is one
    // Whether this start found another game running that did not answer its raise request.
    bool RaiseFailed() const { return raiseFailed; }

private:
    PlatWindow* Handle() { return reinterpret_cast<PlatWindow*>(screen); }
    PlatWindow* RunningHandle() { return reinterpret_cast<PlatWindow*>(&instance); }
    void Post(uint32_t message, uint32_t first, uint32_t second);
    void PostDestroy();  // once, however many ways the window is closed
    void Translate(const SDL_Event& event);
    void TranslateWindowEvent(const SDL_WindowEvent& event);
    void TranslateKey(const SDL_KeyboardEvent& event);
    void TranslateMouse(const SDL_Event& event);
    void TranslateController(const SDL_Event& event);
    void PressButton(int32_t source, uint32_t code, bool down);
    bool Recording() const { return recorder && recorder->IsRecording(); }
    void RecordFrame();
    void TakeShot();

    SdlScreen* screen;
    InstanceLock instance;
    int32_t scale;
    bool fullScreen;
    bool windowOpen;
    bool focused;          // as last posted
    bool destroyPosted;
    bool stylusDown;
    bool textEntry;
    bool minimised;        // as last posted
    bool hoverPending;     // the mouse moved with no button held since the last message
    uint32_t hoverAt;      // where, as a stylus parameter
    int32_t posted;        // messages posted by this pump
    bool raiseFailed;
    std::set<int32_t> pressed;  // keys and buttons whose key-down was posted, by source
    ScriptRecorder* recorder;
    std::string recordPath;
    uint32_t recordSeed;
    uint32_t lastFrame;         // the real ticks at the last recorded frame (or the restore after it)
    bool framed;                // a frame has been recorded
    int32_t shots;
};
