// World.h: the scene manager plus everything scenes share: display, sprites, fonts, bitmap cache, input.
#pragma once

#include <cstdint>

#include "core/String.h"
#include "engine/InputState.h"
#include "engine/SceneManager.h"
#include "engine/SurfaceCache.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "sprite/SpriteCollection.h"

// Every scene reaches it through its owner. The application owns one (the game's GameWorld derives
// from it) and drives it with one Update and one Render per frame.
class World : public SceneManager {
public:
    World();  // empty collection, closed display, input all 0, empty fonts and path, empty cache, sound on
    // Empties the surface cache first, then destroys the path, the display, the sprite collection and
    // the scenes; releases made on the way find an empty cache and change nothing. The fonts own only
    // their strips and go with the other members afterwards.
    ~World() override;

    // Clears the input when the current scene has requested a switch, then runs the scene manager's Update.
    bool Update(float dt, bool paused) override;
    // Nothing while no scene is ready (a switch pending): true. Otherwise clears the back buffer, lets the
    // scene draw and presents; false (nothing presented) when the scene's Render failed.
    bool Render() override;

    SpriteCollection* GetSprites() { return &sprites; }
    Gf2D* GetDisplay() { return &display; }
    InputState* GetInput() { return &input; }
    BitmapFont* GetFont() { return &font; }                  // white text, black key
    BitmapFont* GetBlackFont() { return &blackFont; }        // black text, white key
    SurfaceCache* GetSurfaceCache() { return &surfaceCache; }

    const String& GetSpriteFilePath() const { return spriteFilePath; }
    void SetSpriteFilePath(const String& path) { spriteFilePath = path; }  // set by the game at start-up

    // 32-bit truth value: nonzero plays sound. Set by the loading and options scenes.
    int32_t GetSoundEnabled() const { return soundEnabled; }
    void SetSoundEnabled(int32_t enabled) { soundEnabled = enabled; }
    bool IsSoundEnabled() const { return soundEnabled != 0; }

    // The program's exit status: 0, or what a scene set before it ended the run because the game cannot
    // go on (the loading scene: 1 for a damaged data pack). Read by the entry point at shut-down.
    int32_t GetExitStatus() const { return exitStatus; }
    void SetExitStatus(int32_t status) { exitStatus = status; }

private:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SpriteCollection sprites;
    Gf2D display;
    InputState input;
    BitmapFont font;
    BitmapFont blackFont;
    String spriteFilePath;
    SurfaceCache surfaceCache;
    int32_t soundEnabled;
    int32_t exitStatus;
};
