// GameScene.h: a scene of this game: a scene that reaches the game world it is attached to, typed.
#pragma once

#include "engine/Scene.h"

class GameWorld;

// Every scene of the game derives from it; the game world is the scene's owner and what it reads.
class GameScene : public Scene {
public:
    GameScene();  // attached to nothing

    // Makes the game world the scene's owner (its scene manager) and the world it reads. Called
    // before the scene is registered there, and by tests and tools that run a scene on its own.
    void SetGame(GameWorld* world);
    GameWorld* Game() const { return gameWorld; }  // null until attached

private:
    GameWorld* gameWorld;
};
