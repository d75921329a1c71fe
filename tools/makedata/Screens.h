// Screens.h: the sprites of the collection, screen by screen; each draws its pictures into the
// context's sheets and appends its animations.
#pragma once

#include <string>
#include <vector>

#include "makedata/AnimationKit.h"
#include "makedata/ButtonArt.h"
#include "makedata/Canvas.h"
#include "makedata/PackContext.h"

namespace makedata {

// "KESTAN": VELMARIS, BOOM, BG, BORDER, QUIT and BARTALK.
spritewriter::Sprite GameSprite(PackContext& ctx);
// "STD_SCENE": the title, every menu, the text pages and the name entry.
spritewriter::Sprite SceneSprite(PackContext& ctx);

// Parts of SceneSprite, one per group of screens.
void AddTitle(PackContext& ctx, std::vector<spritewriter::Animation>& out);
void AddMenus(PackContext& ctx, std::vector<spritewriter::Animation>& out);
void AddPages(PackContext& ctx, std::vector<spritewriter::Animation>& out);
void AddNameEntry(PackContext& ctx, std::vector<spritewriter::Animation>& out);

// The product name: "KESTAN" over "Velmarine" over "II", 232 x 132 at scale 1.
Canvas TitleLettering(const PackContext& ctx, float scale);

// A menu item made of one button: its unselected picture and its selected pulse (dim, mid,
// bright, mid), placed in `sheet`, resting at (x, y).
MenuItem ButtonItem(const PackContext& ctx, Sheet& sheet, const ButtonLook& look, float x, float y);
// A screen's heading: large white-to-aqua letters with a dark outline, 236 x 40.
Canvas HeaderArt(const PackContext& ctx, const std::string& text);
// Rising bubbles and breathing light shafts over the menus' sea; `front` layers go on top.
spritewriter::Animation SeaAnimation(const PackContext& ctx, const std::string& name,
                                     const std::vector<spritewriter::Layer>& front, const spritewriter::Picture& sea);

// The loading screen "DATA\COMPANYLOGO.BMP", outside the collection; the bar is drawn over it.
Canvas CompanyLogo(const PackContext& ctx);

}  // namespace makedata
