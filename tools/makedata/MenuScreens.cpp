// MenuScreens.cpp: the main menu, the options and the level choice (new game and continue).
#include <string>

#include "makedata/AnimationKit.h"
#include "makedata/ButtonArt.h"
#include "makedata/Screens.h"
#include "makedata/TextArt.h"

namespace makedata {

namespace {

// A button's look and the position its menu item gets.
struct ItemPlace {
    ButtonLook button;
    float x, y;
};

// The result keeps the order of places, and AddLevelChoice picks items out of it by index. Each
// call draws its buttons anew and adds their pictures to the sheet.
std::vector<MenuItem> Items(PackContext& ctx, Sheet& sheet, const std::vector<ItemPlace>& places)
{
    std::vector<MenuItem> items;
    for (const ItemPlace& p : places) {
        items.push_back(ButtonItem(ctx, sheet, p.button, p.x, p.y));
    }
    return items;
}

// The cursor's top-left sits this far from the selected item's top-left: left of the item,
// centred on an item `height` pixels high.
Animation MenuCursor(PackContext& ctx, const std::string& name, int height)
{
    // The x offset leaves 5 pixels between the cursor's right edge and the item. The height passed
    // in must match the buttons of the menu: 26 for the main menu and the options, 28 for the
    // level choice.
    return Cursor(name, ctx.cursorFrames, -static_cast<float>(kCursorSize) - 5.0f,
                  static_cast<float>(height - kCursorSize) * 0.5f);
}

void AddMainMenu(PackContext& ctx, std::vector<Animation>& out)
{
    const char* labels[6] = {"Play", "High Scores", "Help", "Options", "About", "Exit"};
    const Icon icons[6] = {Icon::Play, Icon::Star, Icon::Help, Icon::Gear, Icon::Info, Icon::Close};
    std::vector<ItemPlace> places;
    for (int i = 0; i < 6; i++) {
        // Rows are 36 pixels apart and buttons 26 high, which leaves gaps of 10. The last one
        // starts at 96 + 5 * 36 = 276 and ends above row 302.
        places.push_back(ItemPlace{ButtonLook{150, 26, labels[i], icons[i], 0}, 45.0f, 96.0f + 36.0f * static_cast<float>(i)});
    }
    Picture logo = ctx.titleText.Picture(ctx.titleText.Add(TitleLettering(ctx, 0.62f)));
    out.push_back(SeaAnimation(ctx, "MAINMENU_BG", {Still("LOGO", logo, 48.0f, 6.0f)}, ctx.menuBackdrop));
    out.push_back(MenuCursor(ctx, "MAINMENU_SELECTION", 26));
    AddMenuItems(out, "MAINMENU", Items(ctx, ctx.mainItems, places), MenuMotion());
}

void AddOptions(PackContext& ctx, std::vector<Animation>& out)
{
    std::vector<ItemPlace> places = {
        {ButtonLook{150, 26, "Sound On", Icon::SoundOn, 0}, 45.0f, 120.0f},
        {ButtonLook{150, 26, "Sound Off", Icon::SoundOff, 0}, 45.0f, 160.0f},
        {ButtonLook{150, 26, "Back", Icon::Back, 0}, 45.0f, 250.0f},
    };
    Picture header = ctx.headers.Picture(ctx.headers.Add(HeaderArt(ctx, "Options")));
    // The header canvas is 236 pixels wide, so x = 2 centres it on the 240-pixel screen.
    out.push_back(SeaAnimation(ctx, "OPTION_BG", {Still("HEADER", header, 2.0f, 40.0f)}, ctx.menuBackdrop));
    out.push_back(MenuCursor(ctx, "OPTION_SELECTION", 26));
    AddMenuItems(out, "OPTION", Items(ctx, ctx.subItems, places), MenuMotion());
}

// Items arrive from the left, where the cursor comes from too.
MenuMotion LevelMotion()
{
    // Only the two horizontal distances change; the other fields keep the defaults that the main
    // menu and the options use.
    MenuMotion m;
    m.inDx = -220.0f;
    m.outDx = 220.0f;
    return m;
}

void AddLevelChoice(PackContext& ctx, std::vector<Animation>& out)
{
    // Each level button shows the stones its level plays with (level + 3 colours).
    ButtonLook back{150, 28, "Back", Icon::Back, 0};
    ButtonLook resume{170, 28, "Continue", Icon::Resume, 0};
    // The last number is the count of stone colours: 4, 5 and 6 for levels 1 to 3.
    ButtonLook level[3] = {{170, 28, "Level 1", Icon::None, 4}, {170, 28, "Level 2", Icon::None, 5},
                           {170, 28, "Level 3", Icon::None, 6}};
    Picture header = ctx.headers.Picture(ctx.headers.Add(HeaderArt(ctx, "Choose Level")));
    out.push_back(SeaAnimation(ctx, "CHOOSELV_BG", {Still("HEADER", header, 2.0f, 30.0f)}, ctx.menuBackdrop));
    out.push_back(MenuCursor(ctx, "CHOOSELV_SELECTION", 28));
    // Back comes first in the list although it stands lowest on the screen. The indexes into fresh
    // below depend on this order.
    std::vector<MenuItem> fresh = Items(ctx, ctx.subItems, {{back, 45.0f, 262.0f}, {level[0], 35.0f, 104.0f},
                                                           {level[1], 35.0f, 146.0f}, {level[2], 35.0f, 188.0f}});
    AddMenuItems(out, "CHOOSELVNEW", fresh, LevelMotion());
    // The continue menu reuses the same pictures one row lower, with Continue on top.
    std::vector<MenuItem> resumed = Items(ctx, ctx.subItems, {{resume, 35.0f, 84.0f}});
    // These are copies, so moving them leaves fresh as it is, and only Continue needs new
    // pictures.
    std::vector<MenuItem> con = {fresh[0], resumed[0], fresh[1], fresh[2], fresh[3]};
    // The heights follow the order of con, not the order on screen: Back at 266, Continue at 84,
    // then the levels from 126 in steps of 42. That puts each level 22 pixels lower than in the
    // new-game menu.
    const float ys[5] = {266.0f, 84.0f, 126.0f, 168.0f, 210.0f};
    for (int i = 0; i < 5; i++) {
        con[i].y = ys[i];
    }
    AddMenuItems(out, "CHOOSELVCON", con, LevelMotion());
}

}  // namespace

// The last argument of DrawButton sets the glow: -1 draws the unselected look, 0 to 1 the selected
// one from dim to bright.
MenuItem ButtonItem(const PackContext& ctx, Sheet& sheet, const ButtonLook& look, float x, float y)
{
    MenuItem it;
    it.normal = sheet.Picture(sheet.Add(DrawButton(ctx.label, look, -1.0f)));
    Picture dim = sheet.Picture(sheet.Add(DrawButton(ctx.label, look, 0.0f)));
    Picture mid = sheet.Picture(sheet.Add(DrawButton(ctx.label, look, 0.5f)));
    Picture bright = sheet.Picture(sheet.Add(DrawButton(ctx.label, look, 1.0f)));
    // Using mid on the way up and on the way down gives a four-step pulse from three pictures,
    // with no jump from bright to dim when it repeats.
    it.selected = {dim, mid, bright, mid};
    it.x = x;
    it.y = y;
    return it;
}

Canvas HeaderArt(const PackContext& ctx, const std::string& text)
{
    Canvas c(236, 40);
    TextStyle s;
    s.pixels = 24;
    s.top = Hex(0xFFFFFF);
    s.bottom = Hex(0x8FE3FA);
    s.outline = 2.2f;
    s.outlineColour = Hex(0x03182C);
    s.shadowY = 3;
    s.shadowColour = Hex(0x010812);
    // Long titles shrink a pixel at a time until they fit in 212 pixels, which leaves 12 on either
    // side of the 236-pixel canvas.
    while (TextWidth(ctx.display, text, s) > 212.0f) {
        s.pixels--;
    }
    DrawText(c, ctx.display, text, 118.0f, 29, Align::Centre, s);
    return c;
}

// Layers listed first appear in front, so the caller's layers go in before the bubbles and light
// shafts, and the opaque sea must stay last or it would cover them.
Animation SeaAnimation(const PackContext& ctx, const std::string& name, const std::vector<Layer>& front,
                       const Picture& sea)
{
    Animation a{name, {}};
    a.layers.assign(front.begin(), front.end());
    const float xs[6] = {14.0f, 58.0f, 104.0f, 150.0f, 196.0f, 226.0f};
    for (int i = 0; i < 6; i++) {
        // There are five bubble pictures for six bubbles, so the sixth reuses the first. The
        // values derived from i differ for each bubble, which keeps them from moving alike.
        a.layers.push_back(Bubble("BUBBLE", ctx.bubbles[i % 5], xs[i], -20.0f, 330.0f, 6.0f + i,
                                  10.0f + 1.7f * static_cast<float>(i), 0.13f + 0.15f * static_cast<float>(i), 0.5f));
    }
    // The same shaft picture appears twice with its range reversed, 0.05 to 0.18 against 0.16 to
    // 0.04, and with different last values, so the two do not change in step.
    a.layers.push_back(Breathing("SHAFT", ctx.shaft, 40.0f, 0.0f, 0.05f, 0.18f, 5.0f));
    a.layers.push_back(Breathing("SHAFT", ctx.shaft, 130.0f, 0.0f, 0.16f, 0.04f, 6.5f));
    a.layers.push_back(Still("SEA", sea, 0.0f, 0.0f));
    return a;
}

// Options and level choice share ctx.subItems, so this order also decides the order of the
// pictures on that sheet.
void AddMenus(PackContext& ctx, std::vector<Animation>& out)
{
    AddMainMenu(ctx, out);
    AddOptions(ctx, out);
    AddLevelChoice(ctx, out);
}

}  // namespace makedata
