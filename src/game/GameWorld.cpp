// GameWorld.cpp: the game's shared fields and the order in which its sounds close.
#include "game/GameWorld.h"

#include "game/OnlineScores.h"

#include "game/GameScene.h"
#include "platform/Platform.h"

GameWorld::GameWorld()
    : lastScore(0), scoreNews(0), levelNumber(0), maxNameLength(0), menuMusic(0), messageTime(0.0f), talkBar(nullptr),
      stoneRandom(PlatGetRandomSeed()), online(nullptr)
{
}

void GameWorld::SetPlayerName(const String& name)
{
    playerName = name;
    // Null while online scores are off; SetOnline does not hand over a name set earlier.
    if (online) {
        online->UseTypedName(name);
    }
}

GameWorld::~GameWorld()
{
    fallSound.Close();
    boomSound.Close();
    menuSound.Close();
    // Runs before the base destructor, so scenes destroyed there must not use the online scores.
    delete online;
}

void GameWorld::SetOnline(OnlineScores* scores)
{
    // The new pointer must differ from the held one, which dies here; null just drops it.
    delete online;
    online = scores;
}

bool GameWorld::RegisterScene(GameScene* scene)
{
    // A null scene skips the attachment, but the base class still decides the result.
    if (scene) {
        scene->SetGame(this);
    }
    return SceneManager::RegisterScene(scene);
}
