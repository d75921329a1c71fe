// OptionScene.cpp: the sound setting's menu, its file and the menu music it stops or restarts.
#include "scenes/OptionScene.h"

#include "game/GameWorld.h"
#include "game/SceneNames.h"
#include "gfx/Gf2D.h"
#include "scenes/MenuSprites.h"
#include "scenes/SoundSetting.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteObj.h"

namespace {

const Color kMarkColour(0x8CFFB0);
const Color kMarkShadow(0x062A18);

// A tick whose left end is at (x, y): down to the right, then up, three pixels thick.
void DrawTick(Gf2D* display, int32_t x, int32_t y, Color colour)
{
    for (int32_t d = -1; d <= 1; ++d) {
        display->DrawLine(x, y + d, x + 4, y + 4 + d, colour);
        display->DrawLine(x + 4, y + 4 + d, x + 12, y - 5 + d, colour);
    }
}

}  // namespace

OptionScene::OptionScene() : waitingItems(nullptr) {}

bool OptionScene::Load()
{
    GameWorld* game = Game();
    MenuSprites sprites = FindMenuSprites(game, "OPTION_BG", "OPTION_SELECTION", "OPTION");
    StartMenu(&menu, sprites, game->IsSoundEnabled() ? kSoundOn : kSoundOff, Vector2(30.0f, 500.0f), false);
    waitingItems = sprites.noSelectWait;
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
        RequestScene(kSceneMainMenu);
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
    DrawOnMark();
    return true;
}

// The selection follows the cursor, so it cannot say which setting is on: a tick beside that item
// does, while the menu waits.
void OptionScene::DrawOnMark() const
{
    const SpriteObj* item = waitingItems && menu.GetState() == kMenuWait
                                ? waitingItems->GetObject(Game()->IsSoundEnabled() ? kSoundOn : kSoundOff)
                                : nullptr;
    Rect bounds;
    if (!item || !item->GetBounds(menu.GetStateTime(), &bounds)) {
        return;
    }
    int32_t x = bounds.right + 6;
    int32_t y = (bounds.top + bounds.bottom) / 2;
    DrawTick(Game()->GetDisplay(), x + 1, y + 1, kMarkShadow);
    DrawTick(Game()->GetDisplay(), x, y, kMarkColour);
}
