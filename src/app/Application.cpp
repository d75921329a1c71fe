// Application.cpp: the framework application's steps, its display opening and its key and stylus input.
#include "app/Application.h"

#include "app/KeyInput.h"
#include "engine/World.h"
#include "platform/Window.h"

#include <new>

namespace {

// Only the marker's presence matters; its content is never read. The platform's one test decides.
int32_t ReadDoubleFlag() { return PlatHasDoubleScreen() ? 1 : 0; }

}  // namespace

Application::Application() : displayOpen(0), world(nullptr), doubleFlag(0)
{
    GXOpenInput();
    // FindKeySlot compares every key event with this copy, so the key roles stay as they were when
    // the application was constructed.
    defaultKeys = GXGetDefaultKeys(GX_NORMALKEYS);
    doubleFlag = ReadDoubleFlag();
}

Application::~Application()
{
    GXCloseInput();
    // GameApplication's destructor has already deleted its world and nulled the pointer, so this
    // delete then does nothing. Without that reset the world would be destroyed twice.
    delete world;
    world = nullptr;
}

bool Application::Init()
{
    if (!world) {
        world = new (std::nothrow) World;
    }
    return world != nullptr;
}

bool Application::OpenDisplay(PlatWindow* window)
{
    if (!world) {
        return false;
    }
    Gf2D* display = world->GetDisplay();
    // StylusEvent halves stylus coordinates by the same flag, so the display and the input must
    // keep using one value.
    display->Create(window, doubleFlag);
    GXOpenDisplay(window, GX_FULLSCREEN);
    display->SetDisplayProperties(GXGetDisplayProperties());
    // Set last: until here Render skips the world, so a paint arriving during the opening draws
    // nothing.
    displayOpen = 1;
    return true;
}

bool Application::CloseDisplay()
{
    GXCloseDisplay();
    GXEndDraw();
    if (world) {
        world->GetDisplay()->Destroy();
    }
    // A paint arriving after this must not draw into the released back buffer.
    displayOpen = 0;
    return true;
}

bool Application::LoadSounds() { return true; }

// Without a world this is false, which RunFrame takes as the end of the loop.
bool Application::Update(float dt, bool paused) { return world && world->Update(dt, paused); }

bool Application::Render()
{
    // A closed display counts as success, because a false result would make RunFrame end the loop.
    if (displayOpen && world && !world->Render()) {
        return false;
    }
    return true;
}

bool Application::OnKeyUp(uint32_t code)
{
    int32_t slot = FindKeySlot(code, defaultKeys);
    if (slot != kNoKeySlot && world) {
        InputState* input = world->GetInput();
        input->held[slot] = 0;
        input->released[slot] = 1;
        // Start enters the typed queue only during text entry, while OnCharacter queues its
        // characters in either case.
        if (slot == kKeySlotStart && input->textEntry) {
            input->typed.PushStart();  // in line with the characters typed before and after it
        }
    }
    return true;
}

bool Application::OnKeyDown(uint32_t code)
{
    int32_t slot = FindKeySlot(code, defaultKeys);
    if (slot != kNoKeySlot && world) {
        world->GetInput()->held[slot] = 1;
    }
    return true;
}

// A move with no button held is a mouse pointing (a touch never moves without touching): menus
// let it move their selection. Drags keep the stylus move of their own.
bool Application::OnStylusMove(uint32_t buttons, int32_t x, int32_t y)
{
    if (world) {
        InputState* input = world->GetInput();
        if (buttons == 0) {
            input->stylusHover = 1;
            input->stylusHoverPoint = Point(x, y);
        } else {
            input->stylusMove = 1;
            input->stylusMovePoint = Point(x, y);
        }
    }
    return true;
}

bool Application::OnStylusDown(uint32_t, int32_t x, int32_t y)
{
    if (world) {
        // Down, move and up each have their own flag and point, so a quick tap keeps both its ends
        // even when they arrive before the same frame.
        world->GetInput()->stylusDown = 1;
        world->GetInput()->stylusDownPoint = Point(x, y);
    }
    return true;
}

bool Application::OnStylusUp(uint32_t, int32_t x, int32_t y)
{
    if (world) {
        world->GetInput()->stylusUp = 1;
        world->GetInput()->stylusUpPoint = Point(x, y);
    }
    return true;
}

bool Application::OnCharacter(uint32_t code)
{
    if (world) {
        world->GetInput()->typed.Push(static_cast<int32_t>(code));
    }
    return true;
}
