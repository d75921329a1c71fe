// HelpScene.h: "STD_HELP", the game's instructions, justified, on a scrolling text page.
#pragma once

#include "scenes/TextPage.h"

// Every visit rebuilds the page from the game world's help text, starting below the box with
// auto-scroll on, and frees the page surface when it is left.
class HelpScene : public TextPageScene {
public:
    HelpScene();

    bool Load() override;    // builds the page with its first line at the box's bottom and starts its menu
    bool Unload() override;  // releases the page surface
};
