// SceneManager.cpp: sorted scene table with binary search, and the request-driven scene switch.
#include "engine/SceneManager.h"

#include <new>

#include "engine/Scene.h"
#include "platform/Platform.h"

SceneManager::SceneManager()
    : entries(nullptr), count(0), capacity(0), currentScene(nullptr), loadPending(true),
      activeTime(0.0f), totalTime(0.0f), seed(PlatGetTickCount())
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
    for (int32_t i = 0; i < count; i++) {
        delete entries[i]->scene;
        delete entries[i];
    }
    delete[] entries;
    entries = nullptr;
    count = 0;
    capacity = 0;
    return SceneManager::Reset();
}

// Narrows [lo, hi] by halves as the table was always searched, then picks the slot before, at
// or after hi.
int32_t SceneManager::InsertPosition(const String& name) const
{
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (name < entries[mid]->name) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    if (name < entries[lo]->name) {
        return lo;
    }
    if (name < entries[hi]->name) {
        return hi;
    }
    return hi + 1;
}

bool SceneManager::Grow()
{
    int32_t newCapacity = 2 * capacity + 1;
    Entry** grown = new (std::nothrow) Entry*[newCapacity];
    if (!grown) {
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        grown[i] = entries[i];
    }
    delete[] entries;
    entries = grown;
    capacity = newCapacity;
    return true;
}

bool SceneManager::RegisterScene(Scene* scene)
{
    if (!scene) {
        return false;
    }
    if (FindScene(scene->GetName())) {
        delete scene;
        return false;
    }
    // Without memory for the entry the scene cannot be held, so it is destroyed like a duplicate.
    if (count == capacity && !Grow()) {
        delete scene;
        return false;
    }
    Entry* entry = new (std::nothrow) Entry{scene->GetName(), scene};
    if (!entry) {
        delete scene;
        return false;
    }
    int32_t at = count == 0 ? 0 : InsertPosition(entry->name);
    for (int32_t i = count; i > at; i--) {
        entries[i] = entries[i - 1];
    }
    entries[at] = entry;
    count++;
    scene->SetOwner(this);
    return true;
}

Scene* SceneManager::FindScene(const String& name) const
{
    if (count == 0) {
        return nullptr;
    }
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (entries[mid]->name == name) {
            return entries[mid]->scene;
        }
        if (name < entries[mid]->name) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    if (entries[lo]->name == name) {
        return entries[lo]->scene;
    }
    if (entries[hi]->name == name) {
        return entries[hi]->scene;
    }
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int32_t index) const
{
    return index >= 0 && index < count ? entries[index]->scene : nullptr;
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
        currentScene->Unload();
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
