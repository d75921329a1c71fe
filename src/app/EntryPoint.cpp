// EntryPoint.cpp: single instance, start-up order, the window procedure, the frame loop and shut-down.
#include "app/EntryPoint.h"

#include "app/Application.h"
#include "core/Log.h"
#include "core/String.h"
#include "data/ProgramFolder.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "platform/Platform.h"
#include "platform/Window.h"

namespace {

// The entry point's few globals; RunApplication sets them afresh for every run.
Application* application = nullptr;
PlatWindow* window = nullptr;
int32_t activeFlag = 0;      // neither minimised nor hidden
int32_t focusFlag = 0;       // has the input focus
uint32_t previousTick = 0;
bool previousTickSet = false;
bool running = false;        // started and the loop not yet ended
int32_t exitStatus = 0;      // what the world asked for when the run ended

const char* const kClassName = "QuentaxClassGame";
const char* const kTitle = "Kestan Velmarine II";

int32_t StylusEvent(uint32_t message, uint32_t buttons, uint32_t position)
{
    int32_t x = static_cast<int32_t>(position & 0xFFFF);
    int32_t y = static_cast<int32_t>(position >> 16);
    if (application->GetDoubleFlag()) {
        x >>= 1;
        y >>= 1;
    }
    if (message == PLAT_MSG_STYLUSMOVE) {
        application->OnStylusMove(buttons, x, y);
    } else if (message == PLAT_MSG_STYLUSDOWN) {
        application->OnStylusDown(buttons, x, y);
    } else {
        application->OnStylusUp(buttons, x, y);
    }
    return 0;
}

int32_t WindowProcedure(PlatWindow* w, uint32_t message, uint32_t first, uint32_t second)
{
    switch (message) {
    case PLAT_MSG_DESTROY:
        PlatPostQuitMessage(0);
        return 0;
    case PLAT_MSG_SIZE: {
        int32_t wasActive = activeFlag;
        activeFlag = (first == PLAT_SIZE_MINIMISED || first == PLAT_SIZE_HIDDEN) ? 0 : 1;
        if (activeFlag && !wasActive && previousTickSet) {
            // Time away while minimised is no game time: the next frame measures from the restore.
            previousTick = PlatGetTickCount();
        }
        return 0;
    }
    case PLAT_MSG_ACTIVATE:
        if (first & 0xFFFF) {
            focusFlag = 1;
        } else {
            focusFlag = 0;
            WriteLog("Deactivate");
        }
        return 0;
    case PLAT_MSG_PAINT:
        if (application) {
            application->Render();
        }
        return PlatDefWindowProc(w, message, first, second);
    case PLAT_MSG_ERASE:
        return 0;
    case PLAT_MSG_COMMAND:
        if ((first & 0xFFFF) == PLAT_COMMAND_CANCEL) {
            PlatPostQuitMessage(0);
            return 1;
        }
        return PlatDefWindowProc(w, message, first, second);
    default:
        break;
    }
    if (!application) {
        return PlatDefWindowProc(w, message, first, second);
    }
    switch (message) {
    case PLAT_MSG_KEYDOWN:
        application->OnKeyDown(first);
        return 0;
    case PLAT_MSG_KEYUP:
        application->OnKeyUp(first);
        return 0;
    case PLAT_MSG_CHAR:
        application->OnCharacter(first);
        return 0;
    case PLAT_MSG_STYLUSMOVE:
    case PLAT_MSG_STYLUSDOWN:
    case PLAT_MSG_STYLUSUP:
        return StylusEvent(message, first, second);
    default:
        return PlatDefWindowProc(w, message, first, second);
    }
}

// One turn without a message: measure the step and, while active and focused, run one frame.
bool RunFrame()
{
    if (!previousTickSet) {
        previousTick = PlatGetTickCount();
        previousTickSet = true;
    }
    uint32_t now = PlatGetTickCount();
    if (activeFlag && focusFlag) {
        // Unsigned difference: a counter that wrapped between the two readings still gives the step.
        float dt = static_cast<float>(now - previousTick) * 0.001f;
        if (!application->Update(dt, false) || !application->Render()) {
            return false;
        }
    }
    previousTick = now;
    return true;
}

// One pass of the main loop: every waiting message (waiting for one while the window is inactive, when
// the caller lets the turn block), then at most one frame. False once the loop has ended.
bool RunTurn(bool mayWait)
{
    PlatMessage message = PlatMessage{nullptr, 0, 0, 0};
    for (;;) {
        bool got = (activeFlag || !mayWait) ? PlatPeekMessage(&message) : PlatGetMessage(&message);
        if (!got) {
            break;
        }
        PlatDispatchMessage(&message);
        if (message.message == PLAT_MSG_QUIT) {
            return false;
        }
    }
    // An empty wait is the end of the loop; an empty peek is followed by a frame.
    return message.message != PLAT_MSG_QUIT && RunFrame();
}

// The current scene leaves for a name no scene bears, so the last Update unloads it.
void ShutDown()
{
    World* world = application->GetWorld();
    if (world && world->GetCurrentScene()) {
        world->GetCurrentScene()->RequestScene("_Exit");
    }
    application->Update(1.0f, false);
    application->CloseDisplay();
}

void DestroyApplication()
{
    World* world = application->GetWorld();
    if (world && world->GetExitStatus() != 0) {
        exitStatus = world->GetExitStatus();
    }
    delete application;
    application = nullptr;
}

}  // namespace

bool StartApplication(ApplicationFactory create)
{
    application = nullptr;
    window = nullptr;
    activeFlag = 0;
    focusFlag = 0;
    previousTick = 0;
    previousTickSet = false;
    running = false;
    exitStatus = 0;
    PlatClearMessages();
    // The day's log beside the program, in the folder chosen by now (--data, the browser's state).
    SetLogFolder(ProgramFolder() + "Log\\");

    WideString className(kClassName);
    WideString title(kTitle);
    PlatWindow* other = PlatFindWindow(className.CStr(), title.CStr());
    if (other) {
        PlatBringToFront(other);
        return false;
    }
    PlatRegisterWindowClass(className.CStr(), WindowProcedure);
    application = create();
    if (!application) {
        return false;
    }
    window = PlatCreateWindow(className.CStr(), title.CStr(), 0, 0, PlatGetScreenWidth(), PlatGetScreenHeight());
    if (!window) {
        DestroyApplication();
        return false;
    }
    PlatSetFullScreen(window, PLAT_FULLSCREEN_FLAGS);
    PlatSeedRandom(PlatGetTickCount());
    if (!application->Init()) {
        WriteLog("Failed to create share data");
        DestroyApplication();
        PlatDestroyWindow(window);
        window = nullptr;
        return false;
    }
    application->OpenDisplay(window);
    application->RegisterScenes();
    application->LoadSounds();
    application->Update(0.0f, false);
    PlatShowWindow(window);
    PlatUpdateWindow(window);
    running = true;
    return true;
}

bool RunApplicationTurn(bool mayWait)
{
    if (!running) {
        return false;
    }
    if (!RunTurn(mayWait)) {
        running = false;
    }
    return running;
}

void FinishApplication()
{
    if (!application) {
        return;
    }
    running = false;
    ShutDown();
    DestroyApplication();
    PlatDestroyWindow(window);
    window = nullptr;
}

Application* RunningApplication() { return running ? application : nullptr; }

int32_t RunApplication(ApplicationFactory create)
{
    if (StartApplication(create)) {
        while (RunApplicationTurn(true)) {
        }
        FinishApplication();
    }
    return exitStatus;
}
