// World.cpp: the frame around every scene: input cleared before a switch, clear, draw, present.
#include "engine/World.h"

#include "engine/Scene.h"

World::World() : soundEnabled(1), exitStatus(0) {}

// Members are torn down here by hand in the order the world's parts depend on each other: the cache
// first (its bitmaps die with it while it stays an empty, valid object), then the rest, and the scenes
// last while every member still exists, so whatever they release on the way finds a live, empty cache.
// The fonts hold no cached bitmap and nothing else refers to them, so member destruction serves.
World::~World()
{
    surfaceCache.Empty();
    spriteFilePath.Clear();
    display.Destroy();
    sprites.Clear();
    RemoveAllScenes();
}

bool World::Update(float dt, bool paused)
{
    Scene* scene = GetCurrentScene();
    if (scene != nullptr && !scene->GetRequestedScene().IsEmpty()) {
        input.Clear();
    }
    return SceneManager::Update(dt, paused);
}

bool World::Render()
{
    if (!IsSceneReady()) {
        return true;
    }
    display.Clear();
    if (!SceneManager::Render()) {
        return false;
    }
    display.Present();
    return true;
}
