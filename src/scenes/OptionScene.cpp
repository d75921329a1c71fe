// OptionScene.cpp: the sound setting's menu, its file and the menu music it stops or restarts.
#include "scenes/OptionScene.h"

#include "app/GameWorld.h"
#include "scenes/MenuSprites.h"
#include "scenes/SoundSetting.h"

OptionScene::OptionScene() {}

GameWorld* OptionScene::Game() const { return static_cast<GameWorld*>(GetOwner()); }

bool OptionScene::Load()
{
    GameWorld* game = Game();
    MenuSprites sprites = FindMenuSprites(game, "OPTION_BG", "OPTION_SELECTION", "OPTION");
    StartMenu(&menu, sprites, game->IsSoundEnabled() ? kSoundOn : kSoundOff, Vector2(30.0f, 500.0f), false);
    menu.SetBackItem(kBack);
    return true;
}

bool OptionScene::Update(float dt, bool paused)
{
    if (paused) {
        return true;
    }
    MenuInput input = GatherMenuInput(Game());
    // Left and right are consumed like everywhere else but move nothing: the items stand in a column.
    input.left = false;
    input.right = false;
    if (!menu.Update(dt, input)) {
        return false;
    }
    Apply(menu.ChosenIndex());
    if (menu.GetState() == kMenuIdle) {
        RequestScene("STD_MAINMENU");
    }
    return true;
}

void OptionScene::Apply(int32_t chosen)
{
    GameWorld* game = Game();
    Sound* music = game->GetMenuSound();
    if (chosen == kSoundOn) {
        game->SetSoundEnabled(1);
        WriteSoundSetting(1);
        menu.ForceOut();
        music->Stop();
        music->Play(true);  // from its beginning
    } else if (chosen == kSoundOff) {
        game->SetSoundEnabled(0);
        WriteSoundSetting(0);
        music->Stop();
        menu.ForceOut();
    } else if (chosen == kBack) {
        menu.ForceOut();
    }
}

bool OptionScene::Render()
{
    menu.Render(Game()->GetDisplay());
    return true;
}
