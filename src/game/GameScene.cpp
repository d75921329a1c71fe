// GameScene.cpp: attaching a scene to the game world.
#include "game/GameScene.h"

#include "game/GameWorld.h"

GameScene::GameScene() : gameWorld(nullptr) {}

void GameScene::SetGame(GameWorld* world)
{
    gameWorld = world;
    SetOwner(world);
}
