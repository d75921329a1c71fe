// MenuSprites.cpp: a menu's animations by name, handed to its widget.
#include "scenes/MenuSprites.h"

#include "engine/World.h"
#include "scenes/MenuWidget.h"
#include "sprite/SpriteCollection.h"

namespace {

const char* const kSceneSprite = "STD_SCENE";

SpriteAnimation* Find(World* world, const String& name)
{
    return world->GetSprites()->GetAnimation(kSceneSprite, name);
}

}  // namespace

MenuSprites FindMenuSprites(World* world, const String& backdropName, const String& cursorName,
                            const String& itemPrefix)
{
    MenuSprites s;
    s.backdrop = Find(world, backdropName);
    s.cursor = Find(world, cursorName);
    s.noSelectIn = Find(world, itemPrefix + "_NOSELECT_IN");
    s.selectIn = Find(world, itemPrefix + "_SELECT_IN");
    s.noSelectWait = Find(world, itemPrefix + "_NOSELECT_WAIT");
    s.selectWait = Find(world, itemPrefix + "_SELECT_WAIT");
    s.noSelectOut = Find(world, itemPrefix + "_NOSELECT_OUT");
    s.selectOut = Find(world, itemPrefix + "_SELECT_OUT");
    return s;
}

void StartMenu(MenuWidget* menu, const MenuSprites& s, int32_t selected, const Vector2& cursorStart,
               bool outOnConfirm)
{
    menu->Setup(selected, s.backdrop, s.cursor, s.noSelectIn, s.selectIn, s.noSelectWait, s.selectWait,
                s.noSelectOut, s.selectOut, cursorStart, outOnConfirm, kAlignTopLeft);
    menu->Start();
}
