// Application.h: the framework's application: owns the world, opens the display, turns window events
// into key and stylus input, and forwards every frame to the world.
#pragma once

#include <cstdint>

#include "platform/Display.h"
#include "platform/Input.h"

class World;

// The entry point (EntryPoint.h) creates one concrete application and calls its steps in this order:
// Init, OpenDisplay, RegisterScenes, LoadSounds, Update(0); then Update and Render once per frame; at
// the end CloseDisplay and destruction.
class Application {
public:
    // Display closed, key input opened and the default keys copied, double flag from "Double.qtx"
    // beside the program, no world.
    Application();
    virtual ~Application();                     // closes key input, then destroys the world if any

    virtual bool Init();                        // a plain World unless a subclass made one; false without one
    virtual bool OpenDisplay(PlatWindow* window);  // opens the world's display for the window
    virtual bool CloseDisplay();                // closes it again
    virtual bool RegisterScenes() = 0;          // creates and registers the scenes, names the first
    virtual bool LoadSounds();                  // nothing here; true
    virtual bool Update(float dt, bool paused); // the world's Update
    virtual bool Render();                      // the world's Render while the display is open; true otherwise
    // Key and stylus input from the window procedure, into the world's input state. Always true.
    virtual bool OnKeyUp(uint32_t code);
    virtual bool OnKeyDown(uint32_t code);
    virtual bool OnStylusMove(uint32_t buttons, int32_t x, int32_t y);
    virtual bool OnStylusDown(uint32_t buttons, int32_t x, int32_t y);
    virtual bool OnStylusUp(uint32_t buttons, int32_t x, int32_t y);
    virtual bool OnCharacter(uint32_t code);    // a typed character for text entry

    World* GetWorld() const { return world; }
    int32_t GetDoubleFlag() const { return doubleFlag; }
    int32_t IsDisplayOpen() const { return displayOpen; }

protected:
    int32_t displayOpen;
    GXKeyList defaultKeys;
    World* world;
    int32_t doubleFlag;

private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};
