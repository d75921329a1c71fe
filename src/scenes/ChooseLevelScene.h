// ChooseLevelScene.h: "STD_CHOOSELEVEL", a new game at a level, or the saved game continued.
#pragma once

#include <cstdint>

#include "game/GameScene.h"
#include "scenes/MenuWidget.h"

// Each visit checks "Data\Continue.dat" before any menu shows and deletes it unless it is a good saved
// game. Without one the menu ("CHOOSELVNEW") is back, level 1, level 2...; with one ("CHOOSELVCON")
// it is back, continue, level 1, level 2...
class ChooseLevelScene : public GameScene {
public:
    ChooseLevelScene();

    bool Load() override;                        // clears the input, checks the saved game, starts the menu
    bool Update(float dt, bool paused) override; // false only when the menu's update fails
    bool Render() override;                      // the menu

    // The game world's level number for a chosen item (0: continue the saved game), or -1 for back.
    static int32_t LevelForItem(int32_t item, bool continueMenu);

    bool IsContinueAvailable() const { return continueAvailable; }
    const MenuWidget& GetMenu() const { return menu; }

private:

    bool continueAvailable;
    MenuWidget menu;
};
