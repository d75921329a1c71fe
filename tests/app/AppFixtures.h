// AppFixtures.h: a scripted window backend, a recording scene and a small application for driving the
// frame loop in tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/Application.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDisplay.h"

// One turn of the fake window: the virtual clock is set to `tick`, then the messages are posted.
struct FakeTurn {
    uint32_t tick;
    std::vector<PlatMessage> messages;  // window field ignored: the fake's window is used
};

inline PlatMessage Msg(uint32_t message, uint32_t first = 0, uint32_t second = 0)
{
    return PlatMessage{nullptr, message, first, second};
}

// Every PumpEvents call takes the next turn; when they run out the window is destroyed.
class FakeWindow : public WindowBackend {
public:
    std::deque<FakeTurn> turns;
    PlatWindow* running = nullptr;      // what FindRunningWindow reports
    PlatWindow* raised = nullptr;       // what BringToFront was given
    bool failCreate = false;
    int32_t creates = 0;
    int32_t waits = 0;                  // PumpEvents(true) calls
    bool destroyed = false;

    PlatWindow* Handle() { return reinterpret_cast<PlatWindow*>(this); }
    PlatWindow* FindRunningWindow(const uint16_t*, const uint16_t*) override { return running; }
    bool BringToFront(PlatWindow* w) override
    {
        raised = w;
        return true;
    }
    int32_t ScreenWidth() override { return 240; }
    int32_t ScreenHeight() override { return 320; }
    PlatWindow* CreateWindow(const uint16_t*, int32_t, int32_t, int32_t, int32_t) override
    {
        ++creates;
        if (failCreate) {
            return nullptr;
        }
        PlatPostMessage(Handle(), PLAT_MSG_SIZE, PLAT_SIZE_RESTORED, 0);
        PlatPostMessage(Handle(), PLAT_MSG_ACTIVATE, PLAT_ACTIVATE_ON, 0);
        return Handle();
    }
    bool SetFullScreen(PlatWindow*, uint32_t) override { return true; }
    bool ShowWindow(PlatWindow*) override { return true; }
    void DestroyWindow(PlatWindow*) override {}
    void PumpEvents(bool wait) override
    {
        waits += wait ? 1 : 0;
        if (turns.empty()) {
            if (!destroyed) {
                destroyed = true;
                PlatPostMessage(Handle(), PLAT_MSG_DESTROY, 0, 0);
            }
            return;
        }
        FakeTurn turn = turns.front();
        turns.pop_front();
        PlatUseVirtualTicks(turn.tick);
        for (const PlatMessage& m : turn.messages) {
            PlatPostMessage(Handle(), m.message, m.first, m.second);
        }
    }
};

// What happened, in order, across the scenes and the application.
struct EventLog {
    std::vector<std::string> events;
    std::vector<float> steps;           // every dt a scene's Update received
    std::vector<InputState> inputs;     // the input each Update saw
    int32_t renders = 0;
};

class RecordingScene : public Scene {
public:
    RecordingScene(EventLog* events, const char* sceneName, int32_t requestAtUpdate = -1, const char* request = "")
        : log(events), requestAt(requestAtUpdate), requestName(request), updates(0)
    {
        SetName(sceneName);
    }
    bool Load() override
    {
        log->events.push_back("load " + std::string(name.CStr()));
        return true;
    }
    bool Unload() override
    {
        log->events.push_back("unload " + std::string(name.CStr()));
        return true;
    }
    bool Update(float dt, bool) override
    {
        log->steps.push_back(dt);
        log->inputs.push_back(*static_cast<World*>(owner)->GetInput());
        if (updates++ == requestAt) {
            RequestScene(requestName.c_str());
        }
        return true;
    }
    bool Render() override
    {
        ++log->renders;
        return true;
    }

private:
    EventLog* log;
    int32_t requestAt;
    std::string requestName;
    int32_t updates;
};

// One "STD_LOAD" scene that may ask for another scene at a given update.
class TestApplication : public Application {
public:
    static EventLog* log;
    static int32_t requestAt;
    static const char* request;
    static bool failInit;

    ~TestApplication() override { log->events.push_back("destroy application"); }
    bool Init() override { return failInit ? false : Application::Init(); }
    bool RegisterScenes() override
    {
        log->events.push_back("register scenes");
        world->RegisterScene(new RecordingScene(log, "STD_LOAD", requestAt, request));
        world->SetFirstScene("STD_LOAD");
        return true;
    }
    bool CloseDisplay() override
    {
        log->events.push_back("close display");
        return Application::CloseDisplay();
    }
    static Application* Create() { return new TestApplication; }
};

// Installs a fake window and an in-memory display for one run, and clears the test application's settings.
class LoopFixture {
public:
    LoopFixture()
    {
        TestApplication::log = &log;
        TestApplication::requestAt = -1;
        TestApplication::request = "";
        TestApplication::failInit = false;
        PlatSetWindowBackend(&window);
        PlatSetDisplayBackend(&display);
    }
    ~LoopFixture()
    {
        PlatSetWindowBackend(nullptr);
        PlatSetDisplayBackend(nullptr);
    }
    void Turn(uint32_t tick, std::vector<PlatMessage> messages = {}) { window.turns.push_back(FakeTurn{tick, messages}); }

    EventLog log;
    FakeWindow window;
    HeadlessDisplay display;
};
