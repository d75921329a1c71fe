// MainMenuScene.cpp: the main menu's items, its music rule and its requests.
#include "scenes/MainMenuScene.h"

#include "game/GameWorld.h"
#include "game/SceneNames.h"
#include "scenes/MenuSprites.h"

const char* const MainMenuScene::kTargets[6] = {kSceneChooseLevel, kSceneHighScore, kSceneHelp,
                                                kSceneOption,      kSceneAbout,     kSceneExit};

MainMenuScene::MainMenuScene() {}

bool MainMenuScene::Load()
{
    GameWorld* game = Game();
    game->GetInput()->ClearKeys();
    game->GetInput()->stylusDown = 0;
    MenuSprites sprites = FindMenuSprites(game, "MAINMENU_BG", "MAINMENU_SELECTION", "MAINMENU");
    StartMenu(&menu, sprites, 0, Vector2(30.0f, 500.0f), true);
    // The flag is used up even with sound off: switching sound on later starts the music in the options.
    if (game->GetMenuMusic() != 0 && game->IsSoundEnabled()) {
        game->GetMenuSound()->Play(true);
    }
    game->SetMenuMusic(0);
    return true;
}

bool MainMenuScene::Update(float dt, bool paused)
{
    if (paused) {
        return true;
    }
    if (!menu.Update(dt, GatherMenuInput(Game()))) {
        return false;
    }
    if (menu.GetState() != kMenuIdle) {
        return true;
    }
    // Sprite data with more items than the table: the extra ones lead nowhere.
    int32_t chosen = menu.GetSelected();
    if (chosen >= 0 && chosen < 6) {
        RequestScene(kTargets[chosen]);
    }
    return true;
}

bool MainMenuScene::Render()
{
    menu.Render(Game()->GetDisplay());
    return true;
}
