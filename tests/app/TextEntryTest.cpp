// TextEntryTest.cpp: the desktop window's text entry: the space bar types a space or starts, never both.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <vector>

#include "TestSupport.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlWindow.h"

namespace {

struct Posted {
    uint32_t message;
    uint32_t first;
};

// Presses and releases the space bar as a keyboard does (the press also types a space), then pumps.
std::vector<Posted> PressSpace(SdlWindow* window)
{
    // All three events are queued whether text entry is on or off, so it is the window that has to
    // choose between the key and the character.
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_SPACE;
    down.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&down);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = ' ';
    SDL_PushEvent(&text);
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&up);
    window->PumpEvents(false);
    std::vector<Posted> out;
    PlatMessage m;
    // Draining the queue to its end leaves nothing behind for the next press to be blamed for.
    while (PlatPeekMessage(&m)) {
        out.push_back(Posted{m.message, m.first});
    }
    return out;
}

bool Has(const std::vector<Posted>& posted, uint32_t message, uint32_t first)
{
    for (const Posted& p : posted) {
        if (p.message == message && p.first == first) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(SdlTextEntry, SpaceTypesInTextEntryAndStartsOtherwise)
{
    ScratchFolder folder;
    // SDL reads the driver name during SDL_Init, so it is set first. The dummy driver needs no
    // display, and the final 1 overrides a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // The inner scope destroys the window and then the screen before SDL_Quit takes the video
        // system down.
        SdlScreen screen;
        SdlWindow window(&screen, 1, false);
        PlatClearMessages();
        PlatWindow* handle = window.CreateWindow(nullptr, 0, 0, 240, 320);
        ASSERT_NE(handle, nullptr);
        // Drops whatever creating the window posted, so that the first list holds the key press
        // alone.
        PlatClearMessages();

        // SetTextEntry has not been called yet: this checks that a new window starts with text
        // entry off.
        std::vector<Posted> menu = PressSpace(&window);
        EXPECT_TRUE(Has(menu, PLAT_MSG_KEYUP, PLAT_KEY_START));
        EXPECT_FALSE(Has(menu, PLAT_MSG_CHAR, ' '));

        window.SetTextEntry(true);
        std::vector<Posted> name = PressSpace(&window);
        EXPECT_TRUE(Has(name, PLAT_MSG_CHAR, ' '));
        // Neither half of the start key may appear while typing, since a lone release would
        // already count as a start message for the checks here.
        EXPECT_FALSE(Has(name, PLAT_MSG_KEYDOWN, PLAT_KEY_START));
        EXPECT_FALSE(Has(name, PLAT_MSG_KEYUP, PLAT_KEY_START));

        // Leaving text entry must give the space bar its start role back.
        window.SetTextEntry(false);
        EXPECT_TRUE(Has(PressSpace(&window), PLAT_MSG_KEYUP, PLAT_KEY_START));
        window.DestroyWindow(handle);
    }
    PlatClearMessages();
    SDL_Quit();
}
