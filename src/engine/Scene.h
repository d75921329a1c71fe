// Scene.h: base of every screen of the game: a named object that the scene manager loads, updates, renders and unloads.
#pragma once

#include "core/String.h"

class SceneManager;

// A scene never calls another scene: it names its successor with RequestScene and the manager
// switches at the start of the next frame's update. Scenes are created once and entered many times;
// per-visit state is set up in Load and released in Unload.
class Scene {
public:
    Scene();                                    // empty name, no request, time 0, no owner
    virtual ~Scene();

    virtual bool Load();                        // called by the manager when the scene becomes current
    virtual bool Unload();                      // called by the manager when a switch leaves the scene
    virtual bool Update(float dt, bool paused); // called by the manager once per frame; false ends the program
    virtual bool Render();                      // called by the manager once per frame; false ends the program

    void SetName(const String& newName);        // before registration; never changed afterwards
    const String& GetName() const { return name; }
    void RequestScene(const String& next);      // replaces an earlier request; empty cancels it
    const String& GetRequestedScene() const { return requestedScene; }
    void ClearRequest() { requestedScene.Clear(); }  // called by the manager when it takes the request

    float GetTime() const { return time; }      // seconds since the last Load, unpaused steps only
    void SetTime(float seconds) { time = seconds; }  // called by the manager
    SceneManager* GetOwner() const { return owner; } // null until registered
    void SetOwner(SceneManager* manager) { owner = manager; }  // called by RegisterScene

protected:
    String name;
    String requestedScene;
    float time;
    SceneManager* owner;
};
