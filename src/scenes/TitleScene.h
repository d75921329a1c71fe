// TitleScene.h: "STD_TITLE", the title animation played once; the start key or a tap skips it.
#pragma once

#include "game/GameScene.h"

class SpriteAnimation;
class World;

// Visited after the loading scene and whenever a game is quit. Leaves for the main menu when the
// animation has played out (at once without one), or on the start key or a stylus touch.
class TitleScene : public GameScene {
public:
    TitleScene();

    bool Load() override;                        // the animation "TITLE"; clears the keys and the stylus
    bool Update(float dt, bool paused) override; // reads only the start key and the stylus
    bool Render() override;                      // the animation at the scene's time

    const SpriteAnimation* GetTitle() const { return title; }

private:
    World* GetWorld() const;

    SpriteAnimation* title;  // the collection's; null when the data has none
};
