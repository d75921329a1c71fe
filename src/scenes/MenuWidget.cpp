// MenuWidget.cpp: phases, cursor glide, key navigation and taps of the sprite-animated menu.
#include "scenes/MenuWidget.h"

#include "engine/InputState.h"
#include "engine/World.h"
#include "sprite/SpriteAnimation.h"
#include "sprite/SpriteObj.h"

namespace {

// Share of the remaining distance covered per second: at dt 0.02 one step covers a fifth of it, at
// 0.1 all of it, and a longer step overshoots and is caught in ApproachPoint.
const float kCursorRate = 10.0f;
const float kNoDistance = 1.0e9f;

// Reads a released flag and consumes it.
bool TakeReleased(InputState* input, int32_t slot)
{
    bool set = input->released[slot] != 0;
    // Cleared so that one release acts in one update only; left set, it would move the selection
    // again on the next.
    input->released[slot] = 0;
    return set;
}

int32_t LayerCount(const SpriteAnimation* anim) { return anim ? anim->GetObjectCount() : 0; }

float Duration(const SpriteAnimation* anim) { return anim ? anim->GetDuration() : 0.0f; }

// The in and out phases run for the longer of the plain and the selected animation, so neither is
// cut short. With both null the result is 0 and the phase ends on the first update with a positive
// dt.
float LongerDuration(const SpriteAnimation* a, const SpriteAnimation* b)
{
    float da = Duration(a);
    float db = Duration(b);
    return da > db ? da : db;
}

SpriteObj* Layer(const SpriteAnimation* anim, int32_t index) { return anim ? anim->GetObject(index) : nullptr; }

}  // namespace

MenuInput::MenuInput()
    : confirm(false), up(false), down(false), left(false), right(false), back(false), tapped(false),
      hovered(false)
{
}

// Uses up each flag it reads, so it is called once per update: a second call would find nothing
// left.
MenuInput GatherMenuInput(World* world)
{
    MenuInput result;
    InputState* input = world->GetInput();
    result.confirm = TakeReleased(input, kKeySlotStart);
    result.up = TakeReleased(input, kKeySlotUp);
    result.down = TakeReleased(input, kKeySlotDown);
    result.left = TakeReleased(input, kKeySlotLeft);
    result.right = TakeReleased(input, kKeySlotRight);
    // Taken before the || below, which would skip this call when B was released too and leave A
    // set for another back on the next update.
    bool buttonA = TakeReleased(input, kKeySlotA);
    result.back = TakeReleased(input, kKeySlotB) || buttonA;
    if (input->stylusDown != 0) {
        input->stylusDown = 0;
        result.tapped = true;
        result.tapPoint = Vector2(static_cast<float>(input->stylusDownPoint.x),
                                  static_cast<float>(input->stylusDownPoint.y));
    }
    if (input->stylusHover != 0) {
        input->stylusHover = 0;
        result.hovered = true;
        result.hoverPoint = Vector2(static_cast<float>(input->stylusHoverPoint.x),
                                    static_cast<float>(input->stylusHoverPoint.y));
    }
    return result;
}

void ApproachPoint(Vector2* p, const Vector2& q, float dt, float rate)
{
    // Kept for the sign test below. From x 0 to 100 at rate 10, dt 0.02 gives 20, then 36; dt 0.15
    // gives 150, now on the other side of the target, so the point is put on it.
    float old = p->x;
    p->x = p->x + ((q.x - p->x) * dt) * rate;
    p->y = p->y + ((q.y - p->y) * dt) * rate;
    // Only x is checked for overshoot: every menu's cursor travels mostly sideways or diagonally.
    if ((p->x - q.x) * (old - q.x) < 0.0f) {
        *p = q;
    }
}

MenuWidget::MenuWidget()
    : selected(0), backItem(-1), state(kMenuIdle), cursorAlign(kAlignTopLeft), backdrop(nullptr), cursorSprite(nullptr),
      noSelectIn(nullptr), selectIn(nullptr), noSelectWait(nullptr), selectWait(nullptr), noSelectOut(nullptr),
      selectOut(nullptr), cursorStart(30.0f, 940.0f), totalTime(0.0f), selectTime(0.0f), stateTime(0.0f),
      visible(false), outOnConfirm(true), confirmed(false)
{
}

// Only stores its arguments: the phase, the clocks and backItem stay as they are, and the menu
// begins to run with Start.
void MenuWidget::Setup(int32_t selectedItem, SpriteAnimation* backdropAnim, SpriteAnimation* cursorAnim,
                       SpriteAnimation* noSelectInAnim, SpriteAnimation* selectInAnim,
                       SpriteAnimation* noSelectWaitAnim, SpriteAnimation* selectWaitAnim,
                       SpriteAnimation* noSelectOutAnim, SpriteAnimation* selectOutAnim,
                       const Vector2& cursorStartPoint, bool outOnConfirmFlag, int32_t cursorAlignFlags)
{
    selected = selectedItem;
    backdrop = backdropAnim;
    cursorSprite = cursorAnim;
    noSelectIn = noSelectInAnim;
    selectIn = selectInAnim;
    noSelectWait = noSelectWaitAnim;
    selectWait = selectWaitAnim;
    noSelectOut = noSelectOutAnim;
    selectOut = selectOutAnim;
    cursorStart = cursorStartPoint;
    outOnConfirm = outOnConfirmFlag;
    cursorAlign = cursorAlignFlags;
    confirmed = false;
}

bool MenuWidget::Start()
{
    // A menu still playing is not restarted; the caller gets false.
    if (state != kMenuIdle) {
        return false;
    }
    totalTime = 0.0f;
    stateTime = 0.0f;
    selectTime = 0.0f;
    state = kMenuIn;
    cursorPos = cursorStart;
    // All three points begin together, so the cursor glides in from cursorStart instead of jumping
    // to the item.
    cursorLag = cursorStart;
    cursorTarget = cursorStart;
    return true;
}

// Advances the clocks, moves the cursor, then runs the phase: in, wait, out, idle. Input counts in
// the wait phase alone; what was gathered during the others is dropped. The cursor is aimed before
// the input is handled, so it turns to a new selection one update later.
bool MenuWidget::Update(float dt, const MenuInput& input)
{
    if (state == kMenuIdle) {
        visible = false;
        return true;
    }
    visible = true;
    confirmed = false;
    totalTime += dt;
    stateTime += dt;
    selectTime += dt;
    AimCursor();
    // Two stages soften the start: the lag point chases the target and the drawn cursor chases the
    // lag point. With the target 100 away and dt 0.02, the lag point moves 20 and the cursor only
    // 4.
    ApproachPoint(&cursorLag, cursorTarget, dt, kCursorRate);
    ApproachPoint(&cursorPos, cursorLag, dt, kCursorRate);
    switch (state) {
    case kMenuIn:
        if (stateTime > LongerDuration(noSelectIn, selectIn)) {
            state = kMenuWait;
            stateTime = 0.0f;
        }
        break;
    case kMenuOut:
        if (stateTime > LongerDuration(noSelectOut, selectOut)) {
            state = kMenuIdle;  // visible stays set until the next update
            stateTime = 0.0f;
        }
        break;
    case kMenuWait:
        return UpdateWait(input);
    default:
        break;
    }
    return true;
}

void MenuWidget::AimCursor()
{
    // Bounds are taken at the current phase time, so the cursor follows an item that is itself
    // moving.
    const SpriteAnimation* anim = state == kMenuIn ? selectIn : state == kMenuWait ? selectWait : selectOut;
    SpriteObj* layer = Layer(anim, selected);
    Rect bounds;
    if (layer == nullptr || !layer->GetBounds(stateTime, &bounds)) {
        return;  // keeps heading for the previous target
    }
    float l = static_cast<float>(bounds.left);
    float t = static_cast<float>(bounds.top);
    float r = static_cast<float>(bounds.right);
    float b = static_cast<float>(bounds.bottom);
    if (cursorAlign & kAlignLeft) {
        cursorTarget.x = l;
    } else if (cursorAlign & kAlignCentre) {
        cursorTarget.x = (l + r) * 0.5f;
    } else if (cursorAlign & kAlignRight) {
        cursorTarget.x = r;
    }
    if (cursorAlign & kAlignTop) {
        cursorTarget.y = t;
    } else if (cursorAlign & kAlignMiddle) {
        cursorTarget.y = (t + b) * 0.5f;
    } else if (cursorAlign & kAlignBottom) {
        cursorTarget.y = b;
    }
}

// Keys, hover, back, confirm and tap are handled in that order, each working on the selection the
// earlier ones left: down and confirm in one update confirm the lower item.
bool MenuWidget::UpdateWait(const MenuInput& input)
{
    if (noSelectWait == nullptr) {
        return false;
    }
    // Compared after all selecting input, so the selected animation restarts only on a real change
    // and not while the mouse rests on the same item.
    int32_t before = selected;
    Navigate(input);
    if (input.hovered) {
        HoverAt(input.hoverPoint);
    }
    bool goBack = input.back && backItem >= 0 && backItem < noSelectWait->GetObjectCount();
    if (goBack) {
        selected = backItem;
    }
    if (selected != before) {
        selectTime = 0.0f;
    }
    // Back goes back as the Back item does when confirmed.
    if (input.confirm || goBack) {
        Confirm();
    }
    if (input.tapped) {
        // A tap decides the confirmation on its own hit; an Out begun by the key above stays.
        confirmed = false;
        // With item 0 selected, a tap on item 2 only selects it and a second tap there confirms; a
        // tap between items does neither.
        int32_t hit = noSelectWait->HitTest(input.tapPoint, Vector2(0.0f, 0.0f), stateTime, 0);
        if (hit == selected) {
            Confirm();
        } else if (hit != -1) {
            selected = hit;
            selectTime = 0.0f;
        }
    }
    return true;
}

// A mouse over an item selects it, so its first click confirms; between items the selection stays.
void MenuWidget::HoverAt(const Vector2& at)
{
    int32_t hit = noSelectWait->HitTest(at, Vector2(0.0f, 0.0f), stateTime, 0);
    if (hit != -1) {
        selected = hit;
    }
}

// Without outOnConfirm the menu stays in its wait phase, and the confirmed flag lasts until the
// next update clears it.
void MenuWidget::Confirm()
{
    if (outOnConfirm) {
        state = kMenuOut;
        stateTime = 0.0f;
    }
    confirmed = true;
}

void MenuWidget::Navigate(const MenuInput& input)
{
    int32_t count = noSelectWait->GetObjectCount();
    // With nothing selected, the first item is taken and any arrow is spent on that.
    if (selected < 0) {
        if (count > 0) {
            selected = 0;
        }
        return;
    }
    if (!input.up && !input.down && !input.left && !input.right) {
        return;
    }
    Vector2 p;
    SpriteObj* current = noSelectWait->GetObject(selected);
    if (current == nullptr || !current->GetPositionAt(stateTime, &p)) {
        return;
    }
    int32_t winner = -1;
    float best = kNoDistance;
    for (int32_t i = 0; i < count; ++i) {
        SpriteObj* layer = noSelectWait->GetObject(i);
        Vector2 q;
        if (layer == nullptr || !layer->GetPositionAt(stateTime, &q)) {
            continue;
        }
        float dx = p.x - q.x;
        float dy = p.y - q.y;
        bool candidate;
        float distance;
        // Up and down take precedence over left and right. Distance off the axis weighs 1.1: an
        // item 100 straight below scores 10000 and beats one 70 below and 70 aside, at 4900 + 5390
        // = 10290.
        if (input.up || input.down) {
            // y grows downwards, so a positive dy means the other item is higher. The strict
            // comparison also rules out the current item, whose dy is 0.
            candidate = input.up ? dy > 0.0f : dy < 0.0f;
            distance = dy * dy + 1.1f * (dx * dx);
        } else {
            candidate = input.left ? dx > 0.0f : dx < 0.0f;
            distance = dx * dx + 1.1f * (dy * dy);
        }
        // Strictly smaller only, so that among equal distances the lowest index stays.
        if (candidate && distance < best) {
            best = distance;
            winner = i;
        }
    }
    // With no item in that direction the selection stays; it does not wrap round.
    if (winner != -1) {
        selected = winner;
    }
}

bool MenuWidget::Render(Gf2D* display) const
{
    if (display == nullptr) {
        return false;
    }
    if (!visible) {
        return true;
    }
    const Vector2 origin(0.0f, 0.0f);
    // Backdrop and cursor run on totalTime, so they do not restart between phases. In the update
    // where the out phase ends, the backdrop alone is still drawn.
    if (backdrop) {
        backdrop->Draw(display, origin, totalTime);
    }
    if (state == kMenuIn) {
        DrawItems(display, noSelectIn, selectIn);
    } else if (state == kMenuOut) {
        DrawItems(display, noSelectOut, selectOut);
    } else if (state == kMenuWait) {
        int32_t count = LayerCount(noSelectWait);
        for (int32_t i = 0; i < count; ++i) {
            SpriteObj* layer = i == selected ? Layer(selectWait, i) : Layer(noSelectWait, i);
            if (layer) {
                // The selected item runs on its own clock, so its animation plays from the start
                // when it is chosen, while the others keep the phase's time.
                layer->Draw(display, origin, i == selected ? selectTime : stateTime);
            }
        }
    }
    if ((state == kMenuIn || state == kMenuWait) && cursorSprite) {
        cursorSprite->Draw(display, cursorPos, totalTime);
    }
    return true;
}

// Layers are paired by index and counted in the plain animation: when that is null, the chosen
// item is not drawn either.
void MenuWidget::DrawItems(Gf2D* display, const SpriteAnimation* plain, const SpriteAnimation* chosen) const
{
    int32_t count = LayerCount(plain);
    for (int32_t i = 0; i < count; ++i) {
        SpriteObj* layer = i == selected ? Layer(chosen, i) : Layer(plain, i);
        if (layer) {
            layer->Draw(display, Vector2(0.0f, 0.0f), stateTime);
        }
    }
}

// Closes a waiting menu without confirming anything; in the other phases it does nothing, so an
// out phase under way is not restarted.
void MenuWidget::ForceOut()
{
    if (state == kMenuWait) {
        state = kMenuOut;
        stateTime = 0.0f;
    }
}
