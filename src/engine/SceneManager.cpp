// SceneManager.cpp: sorted scene table with binary search, and the request-driven scene switch.
#include "engine/SceneManager.h"

#include "engine/Scene.h"
#include "platform/Platform.h"

SceneManager::SceneManager()
    : currentScene(nullptr), loadPending(true), activeTime(0.0f), totalTime(0.0f), seed(PlatGetTickCount())
{
    PlatSeedRandom(seed);
    SceneManager::Reset();
}

SceneManager::~SceneManager()
{
    SceneManager::RemoveAllScenes();
}

bool SceneManager::Reset()
{
    activeTime = 0.0f;
    totalTime = 0.0f;
    currentScene = nullptr;
    loadPending = true;
    return true;
}

bool SceneManager::RemoveAllScenes()
{
    for (int32_t i = 0; i < scenes.Count(); i++) {
        delete scenes.ValueAt(i);
    }
    scenes.Clear();
    return SceneManager::Reset();
}

bool SceneManager::RegisterScene(Scene* scene)
{
    if (!scene) {
        return false;
    }
    int32_t at = 0;
    // Without memory for the entry the scene cannot be held, so it is destroyed like a duplicate.
    if (scenes.Search(scene->GetName(), &at) >= 0 || !scenes.Insert(at, scene->GetName(), scene)) {
        delete scene;
        return false;
    }
    scene->SetOwner(this);
    return true;
}

Scene* SceneManager::FindScene(const String& name) const
{
    int32_t found = scenes.Search(name, nullptr);
    return found >= 0 ? scenes.ValueAt(found) : nullptr;
}

Scene* SceneManager::GetSceneAt(int32_t index) const
{
    return index >= 0 && index < scenes.Count() ? scenes.ValueAt(index) : nullptr;
}

bool SceneManager::SetFirstScene(const String& name)
{
    Scene* scene = FindScene(name);
    if (!scene) {
        return false;
    }
    currentScene = scene;
    loadPending = true;
    return true;
}

bool SceneManager::IsSceneReady() const
{
    return currentScene && currentScene->GetRequestedScene().IsEmpty();
}

// Leaves the current scene for its requested one; repeats while the new scene asks at once to
// leave again. False when a name is not registered: the manager then has no current scene.
bool SceneManager::SwitchToRequested()
{
    while (!currentScene->GetRequestedScene().IsEmpty()) {
        String next = currentScene->GetRequestedScene();
        currentScene->ClearRequest();
        incomingScene = next;
        currentScene->Unload();
        incomingScene.Clear();
        currentScene->SetTime(0.0f);
        currentScene = FindScene(next);
        if (!currentScene) {
            return false;
        }
        currentScene->SetTime(0.0f);
        currentScene->Load();
    }
    return true;
}

bool SceneManager::Update(float dt, bool paused)
{
    totalTime += dt;
    if (!paused) {
        activeTime += dt;
    }
    if (!currentScene) {
        return false;
    }
    if (loadPending) {
        currentScene->SetTime(0.0f);
        currentScene->Load();
        loadPending = false;
    }
    if (!currentScene->GetRequestedScene().IsEmpty()) {
        if (!SwitchToRequested()) {
            return false;
        }
        dt = 0.0f;  // the new scene's clock starts with the next frame
    }
    if (!paused) {
        currentScene->SetTime(currentScene->GetTime() + dt);
    }
    return currentScene->Update(dt, paused);
}

bool SceneManager::Render()
{
    if (!currentScene) {
        return false;
    }
    if (!currentScene->GetRequestedScene().IsEmpty()) {
        return true;
    }
    return currentScene->Render();
}
