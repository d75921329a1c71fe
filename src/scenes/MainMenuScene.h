// MainMenuScene.h: "STD_MAINMENU", the hub: play, high scores, help, options, about, and the way out.
#pragma once

#include <cstdint>

#include "game/GameScene.h"
#include "scenes/MenuWidget.h"

// A six-item menu; the chosen item's scene is requested once the menu has played out. Starts the
// looping menu music when the game world's menu-music flag asks for it (after start-up and after a game).
class MainMenuScene : public GameScene {
public:
    // The scene requested for each item. "Exit" is no scene's name: asking for it ends the program.
    static const char* const kTargets[6];

    MainMenuScene();

    bool Load() override;                        // clears the input, starts the menu on item 0, the music rule
    bool Update(float dt, bool paused) override; // false only when the menu's update fails
    bool Render() override;                      // the menu

    const MenuWidget& GetMenu() const { return menu; }

private:

    MenuWidget menu;
};
