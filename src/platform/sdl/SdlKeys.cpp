// SdlKeys.cpp: the desktop key and controller button tables.
#include "platform/sdl/SdlKeys.h"

#include "platform/Input.h"

// Translates SDL key codes and controller buttons into the game's key codes, without any state.
// Several inputs may share one code, and an input with no entry gives kNoKeyCode, which callers
// have to tell apart from a real key.
uint32_t KeyCodeForSdlKey(SDL_Keycode key)
{
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<uint32_t>('0' + (key - SDLK_0));
    }
    // The keypad range starts at 1 because SDL numbers keypad 0 after keypad 9; it has its own
    // case below. Keypad 7 gives '1' + 6, which is '7'.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<uint32_t>('1' + (key - SDLK_KP_1));
    }
    switch (key) {
    case SDLK_KP_0:
        return '0';
    case SDLK_UP:
        return PLAT_KEY_UP;
    case SDLK_DOWN:
        return PLAT_KEY_DOWN;
    case SDLK_LEFT:
        return PLAT_KEY_LEFT;
    case SDLK_RIGHT:
        return PLAT_KEY_RIGHT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        return PLAT_KEY_START;
    case SDLK_ESCAPE:
        return PLAT_KEY_A;
    case SDLK_BACKSPACE:
        return PLAT_KEY_B;
    default:
        return kNoKeyCode;
    }
}

// SDL's invalid button, -1, arrives as 255 in a uint8_t and ends in the default case.
uint32_t KeyCodeForControllerButton(uint8_t button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PLAT_KEY_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PLAT_KEY_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PLAT_KEY_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PLAT_KEY_RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
        return PLAT_KEY_START;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        return PLAT_KEY_A;
    case SDL_CONTROLLER_BUTTON_X:
        return PLAT_KEY_B;
    case SDL_CONTROLLER_BUTTON_Y:
        return PLAT_KEY_C;
    default:
        return kNoKeyCode;
    }
}
