// TextPage.cpp: the outlined page rendered once, its auto-scroll, scroll items and follow.
#include "scenes/TextPage.h"

#include "game/GameWorld.h"
#include "engine/World.h"
#include "game/SceneNames.h"
#include "gfx/BitmapFont.h"
#include "gfx/Gf2D.h"
#include "gfx/GraphicsContext.h"
#include "scenes/MenuSprites.h"
#include "sprite/SpriteAnimation.h"

namespace {

const uint32_t kPageKey = 0xFFFF00;  // yellow: no letter or outline pixel is ever this colour
// Pixels per second, since AutoScroll multiplies it by dt; kScrollStep is instead a whole jump in
// pixels for one chosen scroll item.
const float kAutoScrollSpeed = 15.0f;
const float kScrollStep = 30.0f;

}  // namespace

TextPage::TextPage()
    : x(0.0f), targetY(0.0f), shownY(0.0f), autoScroll(false), textWidth(0), textHeight(0),
      background(nullptr), world(nullptr)
{
}

TextPage::~TextPage() { surface.Release(); }

bool TextPage::Build(World* owner, const String& source, const Rect& pageBox, TextLayout layout, float firstY)
{
    // The world and the box must be stored before RenderSurface, which draws with this world's
    // fonts.
    world = owner;
    box = pageBox;
    BitmapFont* font = world->GetFont();
    int32_t width = box.right - box.left;
    String wrapped = font->WrapText(source, width);
    text = layout == kTextJustified ? font->JustifyText(wrapped, width) : font->CenterText(wrapped, width);
    x = static_cast<float>(box.left);
    targetY = firstY;
    shownY = firstY;
    autoScroll = true;
    // Measured on the text after wrapping and layout, because these two sizes become the size of
    // the surface.
    textWidth = font->GetTextWidth(text);
    textHeight = font->GetTextHeight(text);
    return RenderSurface();
}

// The target, the shown position and the auto-scroll flag are not touched, so a page already
// scrolled keeps its place. Without an earlier Build there is no font or box to lay out with,
// hence the false.
bool TextPage::Rebuild(const String& source, TextLayout layout)
{
    if (!world) {
        return false;
    }
    BitmapFont* font = world->GetFont();
    int32_t width = box.right - box.left;
    String wrapped = font->WrapText(source, width);
    text = layout == kTextJustified ? font->JustifyText(wrapped, width) : font->CenterText(wrapped, width);
    textWidth = font->GetTextWidth(text);
    textHeight = font->GetTextHeight(text);
    return RenderSurface();
}

bool TextPage::RenderSurface()
{
    if (!surface.Create(textWidth, textHeight) || !surface.CreateGC()) {
        surface.Release();
        return false;
    }
    GraphicsContext* gc = surface.GetGC();
    gc->Clear(Color(kPageKey));
    // The black copies, each shifted by one pixel, must come before the white text at (0, 0),
    // which covers their middle and leaves only the rim visible.
    static const int32_t kOutline[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& offset : kOutline) {
        world->GetBlackFont()->DrawText(gc, offset[0], offset[1], text);
    }
    world->GetFont()->DrawText(gc, 0, 0, text);
    return true;
}

void TextPage::StartMenu(const String& prefix)
{
    MenuSprites sprites = {};
    background = nullptr;
    if (world) {
        background = FindSceneAnimation(world, prefix + "_BG");
        sprites = FindMenuSprites(world, prefix + "_FG", prefix + "_SELECTION", prefix);
    }
    ::StartMenu(&menu, sprites, kBack, Vector2(30.0f, 500.0f), false);
    menu.SetBackItem(kBack);
}

// Auto-scroll runs before the choice is handled, so a scroll item stops it from the next frame on.
// Back only starts the menu's Out phase; the main menu is requested in a later Update, once that
// phase has ended in Idle.
bool TextPage::Update(Scene* scene, float dt, const MenuInput& input)
{
    if (!menu.Update(dt, input)) {
        return false;
    }
    if (autoScroll) {
        AutoScroll(dt);
    }
    switch (menu.ChosenIndex()) {
    case kScrollUp:
        ScrollUp();
        break;
    case kScrollDown:
        ScrollDown();
        break;
    case kBack:
        menu.ForceOut();
        break;
    default:
        break;
    }
    if (menu.GetState() == kMenuIdle && scene != nullptr) {
        scene->RequestScene(kSceneMainMenu);
    }
    Follow(dt);
    return true;
}

// With a box bottom of 400 and a height of 1000, the target sinks by 1.5 for a dt of 0.1 until it
// rests at -600.
void TextPage::AutoScroll(float dt)
{
    float height = static_cast<float>(textHeight);
    float bottom = static_cast<float>(box.bottom);
    if (height + targetY > bottom) {
        targetY -= kAutoScrollSpeed * dt;
    }
    if (height + targetY < bottom) {
        targetY = bottom - height;  // the last line rests on the box's bottom edge
    }
}

// With the box top at 100, a target of 80 goes to 110 and is cut back to 100. Auto-scroll ends
// even when the target was already at its limit.
void TextPage::ScrollUp()
{
    float top = static_cast<float>(box.top);
    if (targetY < top) {
        targetY += kScrollStep;
    }
    if (targetY > top) {
        targetY = top;
    }
    autoScroll = false;
}

void TextPage::ScrollDown()
{
    float height = static_cast<float>(textHeight);
    float bottom = static_cast<float>(box.bottom);
    if (height + targetY > bottom) {
        targetY -= kScrollStep;
    }
    if (height + targetY < bottom) {
        targetY = bottom - height;
    }
    autoScroll = false;
}

// Covers the fraction dt of the remaining gap, so the page slows as it arrives: with dt 0.1 a gap
// of 30 closes by 3, then by 2.7. A dt above 1 would overshoot, which the check below catches.
void TextPage::Follow(float dt)
{
    float d = targetY - shownY;
    shownY = shownY + d * dt;
    if ((d > 0.0f && shownY > targetY) || (d < 0.0f && shownY < targetY)) {
        shownY = targetY;
    }
}

bool TextPage::Render(Gf2D* display) const
{
    if (display == nullptr) {
        return false;
    }
    if (background && world) {
        background->Draw(display, Vector2(0.0f, 0.0f), world->GetActiveTime());
    }
    // Without a surface the background and the menu are still drawn.
    if (!surface.IsEmpty()) {
        display->Blit(&surface, static_cast<int32_t>(x), static_cast<int32_t>(shownY), 1, Color(kPageKey), 0, 1.0f);
    }
    return menu.Render(display);
}

TextPageScene::TextPageScene() {}

bool TextPageScene::Update(float dt, bool paused)
{
    // Returning before GatherMenuInput leaves the released flags unread while paused.
    if (paused) {
        return true;
    }
    MenuInput input = GatherMenuInput(Game());
    return page.Update(this, dt, input);
}

bool TextPageScene::Render()
{
    page.Render(Game()->GetDisplay());
    return true;
}
