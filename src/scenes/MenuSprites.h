// MenuSprites.h: the backdrop, cursor and six item animations of one menu, looked up by name for its widget.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"

class MenuWidget;
class SpriteAnimation;
class World;

// Not owned: the world's sprite collection holds them. Any may be null (the widget copes).
struct MenuSprites {
    SpriteAnimation* backdrop;
    SpriteAnimation* cursor;
    SpriteAnimation* noSelectIn;
    SpriteAnimation* selectIn;
    SpriteAnimation* noSelectWait;
    SpriteAnimation* selectWait;
    SpriteAnimation* noSelectOut;
    SpriteAnimation* selectOut;
};

// The animation `name` of the sprite "STD_SCENE", or null. Called by the scenes' Load.
SpriteAnimation* FindSceneAnimation(World* world, const String& name);

// Looks up `backdropName`, `cursorName` and `itemPrefix` followed by "_NOSELECT_IN", "_SELECT_IN",
// "_NOSELECT_WAIT", "_SELECT_WAIT", "_NOSELECT_OUT" and "_SELECT_OUT" in the sprite "STD_SCENE".
// Called by the menu scenes' Load.
MenuSprites FindMenuSprites(World* world, const String& backdropName, const String& cursorName,
                            const String& itemPrefix);

// MenuWidget::Setup with these sprites and the top-left cursor alignment every menu uses, then
// MenuWidget::Start.
void StartMenu(MenuWidget* menu, const MenuSprites& sprites, int32_t selected, const Vector2& cursorStart,
               bool outOnConfirm);
