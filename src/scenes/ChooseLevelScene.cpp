// ChooseLevelScene.cpp: the saved-game check, the two menus and the level each item stands for.
#include "scenes/ChooseLevelScene.h"

#include "game/ContinueSave.h"
#include "game/GameWorld.h"
#include "game/SceneNames.h"
#include "scenes/MenuSprites.h"

ChooseLevelScene::ChooseLevelScene() : continueAvailable(false) {}

int32_t ChooseLevelScene::LevelForItem(int32_t item, bool continueMenu)
{
    if (item <= 0) {
        return -1;
    }
    if (!continueMenu) {
        return item;
    }
    return item == 1 ? 0 : item - 1;
}

bool ChooseLevelScene::Load()
{
    GameWorld* game = Game();
    game->GetInput()->ClearKeys();
    game->GetInput()->stylusDown = 0;
    // Anything else under the saved game's name (a damaged save, another installation's, the name
    // entry's plain record) goes before the player sees a menu. Continue is offered only for a file
    // that passed, even if a delete failed and left a bad one behind.
    continueAvailable = CheckContinueFile();
    const char* items = continueAvailable ? "CHOOSELVCON" : "CHOOSELVNEW";
    MenuSprites sprites = FindMenuSprites(game, "CHOOSELV_BG", "CHOOSELV_SELECTION", items);
    StartMenu(&menu, sprites, 1, Vector2(-100.0f, 140.0f), true);
    menu.SetBackItem(0);  // Escape and Backspace go back to the main menu
    return true;
}

bool ChooseLevelScene::Update(float dt, bool paused)
{
    if (paused) {
        return true;
    }
    GameWorld* game = Game();
    if (!menu.Update(dt, GatherMenuInput(game))) {
        return false;
    }
    if (menu.GetState() != kMenuIdle || menu.GetSelected() == -1) {
        return true;
    }
    int32_t level = LevelForItem(menu.GetSelected(), continueAvailable);
    if (level < 0) {
        RequestScene(kSceneMainMenu);  // the menu music goes on
        return true;
    }
    game->GetMenuSound()->Stop();
    RequestScene(kSceneGameplay);
    game->SetMenuMusic(1);
    game->SetLevelNumber(level);
    return true;
}

bool ChooseLevelScene::Render()
{
    menu.Render(Game()->GetDisplay());
    return true;
}
