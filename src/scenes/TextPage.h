// TextPage.h: a long text laid out once into an outlined bitmap and scrolled inside a box, with a three-item menu.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/String.h"
#include "game/GameScene.h"
#include "gfx/Surface.h"
#include "scenes/MenuWidget.h"

class Gf2D;
class SpriteAnimation;
class World;

enum TextLayout {
    kTextJustified = 0,  // help
    kTextCentred = 1     // about, high scores
};

// Owned by the help, about and high score scenes. The menu's items are 0 scroll up, 1 scroll down,
// 2 back; back plays the menu out and the page then asks its scene for the main menu.
class TextPage {
public:
    static constexpr int32_t kScrollUp = 0;
    static constexpr int32_t kScrollDown = 1;
    static constexpr int32_t kBack = 2;

    TextPage();   // empty text and surface, no background, no world
    ~TextPage();  // releases the page surface

    // Lays the text out with the world's white font (wrapped to box.right - box.left, then justified
    // or centred) and renders it once, outlined in black, into the page surface keyed on yellow.
    // Placed at x = box.left and top firstY, auto-scrolling. False when the surface cannot be made.
    bool Build(World* world, const String& text, const Rect& box, TextLayout layout, float firstY);
    // Lays out a new text in place of the built one, the scroll and the menu as they are.
    bool Rebuild(const String& text, TextLayout layout);
    // Looks up prefix + "_BG" as the background and the menu's "_FG", "_SELECTION" and six item
    // animations in the sprite "STD_SCENE"; sets the menu up on back and starts it. Called in Load after Build.
    void StartMenu(const String& prefix);
    // Updates the menu, scrolls, acts on the chosen item and follows; requests "STD_MAINMENU" from
    // `scene` once the menu is Idle. False when the menu's update fails.
    bool Update(Scene* scene, float dt, const MenuInput& input);
    // Background at the scene manager's active time, the page surface at (x, shownY), then the menu.
    bool Render(Gf2D* display) const;
    // Releases the page surface (the help and about scenes' Unload); the next Build makes a new one.
    void ReleaseSurface() { surface.Release(); }

    const String& GetText() const { return text; }        // the laid-out text
    const Rect& GetBox() const { return box; }
    float GetX() const { return x; }
    float GetTargetY() const { return targetY; }
    float GetShownY() const { return shownY; }
    bool IsAutoScrolling() const { return autoScroll; }
    int32_t GetTextWidth() const { return textWidth; }
    int32_t GetTextHeight() const { return textHeight; }
    const Surface& GetSurface() const { return surface; }
    MenuWidget& GetMenu() { return menu; }
    const MenuWidget& GetMenu() const { return menu; }

private:
    TextPage(const TextPage&) = delete;
    TextPage& operator=(const TextPage&) = delete;

    bool RenderSurface();                  // the eight outline passes and the white pass
    void AutoScroll(float dt);
    void ScrollUp();
    void ScrollDown();
    void Follow(float dt);

    String text;
    Rect box;
    float x;
    float targetY;
    float shownY;
    Surface surface;
    bool autoScroll;
    int32_t textWidth;
    int32_t textHeight;
    SpriteAnimation* background;
    MenuWidget menu;
    World* world;
};

// Base of the help, about and high score scenes: a page that a derived Load builds and starts.
// Update and Render are the same for the three.
class TextPageScene : public GameScene {
public:
    TextPageScene();

    // True at once when paused; otherwise gathers the menu input and updates the page.
    bool Update(float dt, bool paused) override;
    bool Render() override;                     // the page; true

    const TextPage& GetPage() const { return page; }

protected:
    TextPage page;
};
