// SceneManager.h: the table of named scenes, sorted by name, and the switch between them by request.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "engine/NameTable.h"

class Scene;

// Owns every registered scene. The world (World.h) derives from it and overrides the destructor,
// Update and Render, running its own work and then these base versions.
class SceneManager {
public:
    SceneManager();                             // empty table; seeds the random generator with the ticks
    virtual ~SceneManager();                    // destroys every registered scene

    virtual bool Reset();                       // clocks to 0, no current scene, load pending
    virtual bool RemoveAllScenes();             // destroys every scene and the table, then Reset
    // Runs a pending Load, performs requested switches, advances the clocks and updates the current
    // scene. False when there is no current scene, a switch named an unknown scene, or the scene failed.
    virtual bool Update(float dt, bool paused);
    // False without a current scene; true without drawing while a request is pending; else the scene's Render.
    virtual bool Render();

    bool RegisterScene(Scene* scene);           // takes ownership; false for null or a taken name (then destroyed)
    Scene* FindScene(const String& name) const; // exact name, or null
    bool SetFirstScene(const String& name);     // the named scene becomes current, loaded at the next Update
    bool IsSceneReady() const;                  // a current scene with no request pending
    // While a switch runs the old scene's Unload: the name it leaves for ("_Exit" at shut-down); else empty.
    const String& GetIncomingScene() const { return incomingScene; }

    Scene* GetCurrentScene() const { return currentScene; }
    bool IsLoadPending() const { return loadPending; }
    float GetActiveTime() const { return activeTime; }  // sum of unpaused steps
    float GetTotalTime() const { return totalTime; }    // sum of all steps
    int32_t GetSceneCount() const { return scenes.Count(); }
    Scene* GetSceneAt(int32_t index) const;     // in name order; null out of range (tests, tools)

private:
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    bool SwitchToRequested();

    NameTable<Scene> scenes;  // owns the scenes through their entries
    Scene* currentScene;
    String incomingScene;
    bool loadPending;
    float activeTime;
    float totalTime;
    uint32_t seed;
};
