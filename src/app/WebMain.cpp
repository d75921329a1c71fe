// WebMain.cpp: the browser's entry point: the game application started, turned and finished by the
// web host (platform/web), which owns the page's loop.
#include "app/Application.h"
#include "app/EntryPoint.h"
#include "app/GameApplication.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/GameplayScene.h"
#include "game/SceneNames.h"
#include "platform/web/WebHost.h"

namespace {

bool Start() { return StartApplication(GameApplication::Create); }

// Never waits: the browser hands the next frame back.
bool Turn() { return RunApplicationTurn(false); }

Scene* CurrentScene()
{
    Application* app = RunningApplication();
    World* world = app ? app->GetWorld() : nullptr;
    return world ? world->GetCurrentScene() : nullptr;
}

const char* SceneName()
{
    Scene* scene = CurrentScene();
    return scene ? scene->GetName().CStr() : "";
}

// A level under way is saved as leaving it would save it; it goes on, and its end removes the save.
void KeepLevel()
{
    Scene* scene = CurrentScene();
    if (scene && scene->GetName() == kSceneGameplay) {
        static_cast<GameplayScene*>(scene)->KeepForLater();
    }
}

}  // namespace

int main() { return WebHostRun(WebGame{Start, Turn, FinishApplication, SceneName, KeepLevel}); }
