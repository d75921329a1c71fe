// WebMain.cpp: the browser's entry point: the game application started, turned and finished by the
// web host (platform/web), which owns the page's loop.
#include "app/Application.h"
#include "app/EntryPoint.h"
#include "app/GameApplication.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "platform/web/WebHost.h"

namespace {

bool Start() { return StartApplication(GameApplication::Create); }

// Never waits: the browser hands the next frame back.
bool Turn() { return RunApplicationTurn(false); }

const char* SceneName()
{
    Application* app = RunningApplication();
    World* world = app ? app->GetWorld() : nullptr;
    Scene* scene = world ? world->GetCurrentScene() : nullptr;
    return scene ? scene->GetName().CStr() : "";
}

}  // namespace

int main() { return WebHostRun(WebGame{Start, Turn, FinishApplication, SceneName}); }
