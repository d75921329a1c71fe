// GameApplication.cpp: the game's world, its scenes in registration order, its fixed texts and its sounds.
#include "app/GameApplication.h"

#include <new>

#include "app/Version.h"
#include "core/Log.h"
#include "data/ProgramFolder.h"
#include "engine/Scene.h"
#include "game/GameWorld.h"
#include "game/GameplayScene.h"
#include "game/OnlineConfig.h"
#include "game/OnlineScores.h"
#include "game/SceneNames.h"
#include "scenes/AboutScene.h"
#include "scenes/ChooseLevelScene.h"
#include "scenes/EditNameScene.h"
#include "scenes/HelpScene.h"
#include "scenes/HighScoreScene.h"
#include "scenes/LoadScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/OptionScene.h"
#include "scenes/TitleScene.h"
#include "platform/HttpClient.h"

namespace {

// The help page wraps this text itself.
const char* const kHelpText =
    "   Within the given time, try to complete the mission by grouping the similar colored velmarines "
    "together.         \nAttached 2 or more similar colored velmarines to make them disappear. The more you "
    "group, the higher score you will get.";

// The title, the version and the rights line of the licence (LICENSE).
const char* const kAboutText =
    "Kestan Velmarine II\r\nVersion " VM_VERSION "\r\n(c) 2026 Velmarine developers. Free software under the MIT License.";

template <class SceneType>
GameScene* Make()
{
    return new (std::nothrow) SceneType;
}

// Registration order; the scene table itself keeps them sorted by name.
const struct {
    const char* name;
    GameScene* (*create)();
} kScenes[] = {
    {kSceneLoad, Make<LoadScene>},
    {kSceneTitle, Make<TitleScene>},
    {kSceneMainMenu, Make<MainMenuScene>},
    {kSceneHelp, Make<HelpScene>},
    {kSceneAbout, Make<AboutScene>},
    {kSceneOption, Make<OptionScene>},
    {kSceneChooseLevel, Make<ChooseLevelScene>},
    {kSceneEditName, Make<EditNameScene>},
    {kSceneHighScore, Make<HighScoreScene>},
    {kSceneGameplay, Make<GameplayScene>},
};

StagePlay stagePlay;
bool onlineWaits = false;

}  // namespace

GameApplication::GameApplication() : gameWorld(nullptr) {}

GameApplication::~GameApplication()
{
    GameWorld* game = GetGameWorld();
    if (game) {
        game->GetMenuSound()->Stop();
    }
    delete world;
    world = nullptr;
    gameWorld = nullptr;
}

Application* GameApplication::Create() { return new (std::nothrow) GameApplication; }

void GameApplication::SetStagePlay(const StagePlay& play) { stagePlay = play; }

void GameApplication::SetOnlineWaits(bool waits) { onlineWaits = waits; }

namespace {

// Only a sound "Data\Online.cfg" makes the client: without the file nothing here touches a network.
void StartOnline(GameWorld* game)
{
    OnlineConfig config;
    if (ReadOnlineConfig(&config) != kOnlineConfigRead) {
        return;
    }
    HttpClient* client = PlatCreateHttpClient();
    if (!client) {
        WriteLog("Online scores: this build has no network client; the game plays offline");
        return;
    }
    OnlineScores* online = new (std::nothrow) OnlineScores(config, client, onlineWaits);
    if (!online) {
        delete client;
        return;
    }
    game->SetOnline(online);
    online->Start(game->GetPlayerName());
}

}  // namespace

bool GameApplication::Update(float dt, bool paused)
{
    GameWorld* game = GetGameWorld();
    if (game && game->GetOnline()) {
        game->GetOnline()->Poll();
    }
    return Application::Update(dt, paused);
}

GameWorld* GameApplication::GetGameWorld() const { return gameWorld; }

bool GameApplication::Init()
{
    if (!world) {
        gameWorld = new (std::nothrow) GameWorld;
        world = gameWorld;  // owned as the application's world
        if (gameWorld) {
            gameWorld->SetStagePlay(stagePlay);
            StartOnline(gameWorld);
        }
    }
    return Application::Init();
}

bool GameApplication::RegisterScenes()
{
    GameWorld* game = GetGameWorld();
    if (!game) {
        return false;
    }
    // A scene that could not be made is simply absent; switching to its name ends the program.
    for (const auto& entry : kScenes) {
        GameScene* scene = entry.create();
        if (scene) {
            scene->SetName(entry.name);
            game->RegisterScene(scene);
        }
    }
    game->SetFirstScene(kSceneLoad);
    game->SetSpriteFilePath(ProgramFolder() + "Data\\std.gan");
    game->maxNameLength = 18;
    game->aboutBox = Rect(15, 62, 200, 256);
    game->helpBox = Rect(15, 62, 210, 256);
    game->highScoreBox = Rect(15, 62, 200, 256);
    game->nameBox = Rect(15, 61, 210, 80);
    game->keyGrid = Rect(9, 85, 230, 256);
    game->playerName.Clear();
    game->aboutText = kAboutText;
    game->helpText = kHelpText;
    return true;
}

bool GameApplication::LoadSounds()
{
    GameWorld* game = GetGameWorld();
    if (!game) {
        return false;
    }
    game->SetMenuMusic(1);
    // A sound that does not load stays silent; the game goes on.
    game->GetMenuSound()->Load(ProgramFolder() + "Data\\Menu.wav");
    game->GetBoomSound()->Load(ProgramFolder() + "Data\\Boom.wav");
    game->GetFallSound()->Load(ProgramFolder() + "Data\\Fall.wav");
    return true;
}
