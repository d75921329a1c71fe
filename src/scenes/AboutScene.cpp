// AboutScene.cpp: the about page built from the game world's about text and box.
#include "scenes/AboutScene.h"

#include "game/GameWorld.h"

AboutScene::AboutScene() {}

bool AboutScene::Load()
{
    GameWorld* game = Game();
    const Rect& box = game->GetAboutBox();
    page.Build(game, game->GetAboutText(), box, kTextCentred, static_cast<float>(box.bottom));
    page.StartMenu("ABOUT");
    return true;
}

bool AboutScene::Unload()
{
    page.ReleaseSurface();
    return true;
}
