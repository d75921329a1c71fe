// MenuWidget.h: the animated menu whose items are layers of sprite animations, with its gliding cursor.
#pragma once

#include <cstdint>

#include "core/Geometry.h"

class Gf2D;
class SpriteAnimation;
class World;

// Idle: never started, or finished after Out. Values are fixed; scenes compare against them.
enum MenuState {
    kMenuIdle = 0,
    kMenuIn = 1,
    kMenuOut = 2,
    kMenuWait = 3
};

// Which point of the selected item's bounds the cursor heads for. Within each axis the first flag
// set, in this order, decides; with none of an axis set that coordinate of the target is kept.
enum MenuAlign {
    kAlignLeft = 1,
    kAlignCentre = 2,
    kAlignRight = 4,
    kAlignTop = 8,
    kAlignMiddle = 16,
    kAlignBottom = 32,
    kAlignTopLeft = kAlignLeft | kAlignTop  // what every menu of the game uses
};

// One frame's input for a menu: released keys, a stylus-down with its point ((0, 0) without one), and
// the last move of a pointer with no button held (a mouse over the screen) with its point.
struct MenuInput {
    bool confirm;
    bool up;
    bool down;
    bool left;
    bool right;
    bool back;       // A or B released: confirms the widget's back item, when it has one
    bool tapped;
    Vector2 tapPoint;
    bool hovered;
    Vector2 hoverPoint;

    MenuInput();     // everything false, both points (0, 0)
};

// Reads and clears the world's released flags of start, up, down, left, right, A and B, then its
// stylus down and hover flags. Called by every menu scene once per unpaused Update, before
// MenuWidget::Update.
MenuInput GatherMenuInput(World* world);

// Moves p towards q by (q - p) * dt * rate; snaps p onto q when the x coordinate overshoots.
void ApproachPoint(Vector2* p, const Vector2& q, float dt, float rate);

// The widget never owns its animations (the sprite collection does); any may be null, which counts
// as no layers and duration 0. Allocates nothing after Setup.
class MenuWidget {
public:
    MenuWidget();  // selected 0, Idle, no sprites, align top-left, out on confirm, cursor start (30, 940)

    // Stores everything and clears the confirmation; the state is left as it is. Called by a scene's Load.
    void Setup(int32_t selectedItem, SpriteAnimation* backdropAnim, SpriteAnimation* cursorAnim,
               SpriteAnimation* noSelectInAnim, SpriteAnimation* selectInAnim,
               SpriteAnimation* noSelectWaitAnim, SpriteAnimation* selectWaitAnim,
               SpriteAnimation* noSelectOutAnim, SpriteAnimation* selectOutAnim,
               const Vector2& cursorStartPoint, bool outOnConfirmFlag, int32_t cursorAlignFlags);
    // From Idle only: times to 0, In, all cursor points at the start point; false in any other state.
    bool Start();
    // Advances the phases, the cursor and, while waiting, the selection. False only while waiting
    // without a noSelectWait animation. Called by the scene once per unpaused Update.
    bool Update(float dt, const MenuInput& input);
    // Draws backdrop, items by phase and cursor; false only without a display. Called last in Render.
    bool Render(Gf2D* display) const;
    // The selected index if an item was confirmed in the latest Update, otherwise -1.
    int32_t ChosenIndex() const { return confirmed ? selected : -1; }
    // Wait becomes Out with its clock at 0; nothing in any other state. Used by the text page's back.
    void ForceOut();
    // The item that A and B confirm (the scene's Back), or -1 for none (the default). Set after Setup.
    void SetBackItem(int32_t item) { backItem = item; }

    MenuState GetState() const { return state; }
    int32_t GetSelected() const { return selected; }
    bool IsVisible() const { return visible; }
    const Vector2& GetCursorPos() const { return cursorPos; }
    const Vector2& GetCursorTarget() const { return cursorTarget; }
    float GetStateTime() const { return stateTime; }
    float GetSelectTime() const { return selectTime; }
    float GetTotalTime() const { return totalTime; }

private:
    void AimCursor();                        // the target from the phase's selected-item bounds
    bool UpdateWait(const MenuInput& input); // keys, hover, back, confirm, tap
    void Navigate(const MenuInput& input);   // the key move over noSelectWait's layers
    void HoverAt(const Vector2& at);         // the hovering pointer selects the item under it
    void Confirm();
    void DrawItems(Gf2D* display, const SpriteAnimation* plain, const SpriteAnimation* chosen) const;

    int32_t selected;
    int32_t backItem;
    MenuState state;
    int32_t cursorAlign;
    SpriteAnimation* backdrop;
    SpriteAnimation* cursorSprite;
    SpriteAnimation* noSelectIn;
    SpriteAnimation* selectIn;
    SpriteAnimation* noSelectWait;
    SpriteAnimation* selectWait;
    SpriteAnimation* noSelectOut;
    SpriteAnimation* selectOut;
    Vector2 cursorStart;
    Vector2 cursorPos;
    Vector2 cursorLag;
    Vector2 cursorTarget;
    float totalTime;
    float selectTime;
    float stateTime;
    bool visible;
    bool outOnConfirm;
    bool confirmed;
};
