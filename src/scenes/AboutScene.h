// AboutScene.h: "STD_ABOUT", the title, version and rights line, centred, on a scrolling text page.
#pragma once

#include "scenes/TextPage.h"

// Every visit rebuilds the page from the game world's about text, starting below the box with
// auto-scroll on, and frees the page surface when it is left.
class AboutScene : public TextPageScene {
public:
    AboutScene();

    bool Load() override;    // builds the page with its first line at the box's bottom and starts its menu
    bool Unload() override;  // releases the page surface
};
