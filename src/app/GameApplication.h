// GameApplication.h: the application of this game: its world, its ten scenes, texts, boxes and sounds.
#pragma once

#include "app/Application.h"

class GameWorld;
struct StagePlay;

// Everything else (the loop, input, display) is the framework application's.
class GameApplication : public Application {
public:
    GameApplication();
    ~GameApplication() override;  // stops the menu music, destroys the world, then the application part

    bool Init() override;            // creates the GameWorld, then the application's Init
    bool RegisterScenes() override;  // the ten scenes, "STD_LOAD" first, the sprite path, texts and boxes
    bool LoadSounds() override;      // menu music flag on; "Data\Menu.wav", "Data\Boom.wav", "Data\Fall.wav"

    GameWorld* GetGameWorld() const;  // the world Init created, as the game's own; null before

    static Application* Create();    // for the entry point
    // --stage-seed, --level-record, --stage-id: given to every game world Init creates from now on.
    static void SetStagePlay(const StagePlay& play);
    // Headless runs: the online scores wait for each answer before the frame goes on, so runs repeat.
    static void SetOnlineWaits(bool waits);

    bool Update(float dt, bool paused) override;  // the online scores' answers, then the scenes

private:
    GameWorld* gameWorld;  // the application's world, typed; not owned here (the world pointer owns it)
};
