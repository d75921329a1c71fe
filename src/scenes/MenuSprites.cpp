// MenuSprites.cpp: a menu's animations by name, handed to its widget.
#include "scenes/MenuSprites.h"

#include "engine/World.h"
#include "scenes/MenuWidget.h"
#include "sprite/SpriteCollection.h"

// Resolves a menu's animations from the shared scene sprite by name and passes them to the widget.
// Menu scenes differ in their names and item prefix, so a scene's Load looks its set up first and
// then starts the widget with it.
SpriteAnimation* FindSceneAnimation(World* world, const String& name)
{
    return world->GetSprites()->GetAnimation("STD_SCENE", name);
}

MenuSprites FindMenuSprites(World* world, const String& backdropName, const String& cursorName,
                            const String& itemPrefix)
{
    MenuSprites s;
    s.backdrop = FindSceneAnimation(world, backdropName);
    s.cursor = FindSceneAnimation(world, cursorName);
    // The prefix is joined to a fixed suffix: "OPTION" looks up "OPTION_NOSELECT_IN".
    s.noSelectIn = FindSceneAnimation(world, itemPrefix + "_NOSELECT_IN");
    s.selectIn = FindSceneAnimation(world, itemPrefix + "_SELECT_IN");
    s.noSelectWait = FindSceneAnimation(world, itemPrefix + "_NOSELECT_WAIT");
    s.selectWait = FindSceneAnimation(world, itemPrefix + "_SELECT_WAIT");
    s.noSelectOut = FindSceneAnimation(world, itemPrefix + "_NOSELECT_OUT");
    s.selectOut = FindSceneAnimation(world, itemPrefix + "_SELECT_OUT");
    return s;
}

void StartMenu(MenuWidget* menu, const MenuSprites& s, int32_t selected, const Vector2& cursorStart,
               bool outOnConfirm)
{
    // Setup must come before Start, which copies the cursor start point stored here into the
    // moving cursor points.
    menu->Setup(selected, s.backdrop, s.cursor, s.noSelectIn, s.selectIn, s.noSelectWait, s.selectWait,
                s.noSelectOut, s.selectOut, cursorStart, outOnConfirm, kAlignTopLeft);
    menu->Start();
}
