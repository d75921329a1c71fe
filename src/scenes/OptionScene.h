// OptionScene.h: "STD_OPTION", sound on or off, saved to "Data\Sound.dat" and applied at once.
#pragma once

#include <cstdint>

#include "game/GameScene.h"
#include "scenes/MenuWidget.h"

class SpriteAnimation;

// Items: 0 sound on, 1 sound off, 2 back. Navigated with up and down only. Every choice plays the
// menu out and returns to the main menu; there is one change per visit.
class OptionScene : public GameScene {
public:
    static constexpr int32_t kSoundOn = 0;
    static constexpr int32_t kSoundOff = 1;
    static constexpr int32_t kBack = 2;

    OptionScene();

    bool Load() override;                        // the menu, starting on the current setting
    bool Update(float dt, bool paused) override; // false only when the menu's update fails
    bool Render() override;                      // the menu, a tick beside the setting that is on

    const MenuWidget& GetMenu() const { return menu; }

private:
    void Apply(int32_t chosen);
    void DrawOnMark() const;

    MenuWidget menu;
    SpriteAnimation* waitingItems;  // the items' places while the menu waits; not owned, may be null
};
