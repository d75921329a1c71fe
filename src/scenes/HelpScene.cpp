// HelpScene.cpp: the help page built from the game world's help text and box.
#include "scenes/HelpScene.h"

#include "game/GameWorld.h"

HelpScene::HelpScene() {}

bool HelpScene::Load()
{
    GameWorld* game = Game();
    const Rect& box = game->GetHelpBox();
    page.Build(game, game->GetHelpText(), box, kTextJustified, static_cast<float>(box.bottom));
    page.StartMenu("HELP");
    return true;
}

bool HelpScene::Unload()
{
    page.ReleaseSurface();
    return true;
}
