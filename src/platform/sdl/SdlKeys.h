// SdlKeys.h: which of the game's key codes (Input.h) a desktop key or a game-controller button plays.
#pragma once

#include <SDL.h>

#include <cstdint>

const uint32_t kNoKeyCode = 0;

// Arrows are the directions, Enter and Space start, Escape is A, Backspace is B, digits are digits.
uint32_t KeyCodeForSdlKey(SDL_Keycode key);
// The d-pad is the directions; A and Start start, B and Back are A, X is B, Y is C.
uint32_t KeyCodeForControllerButton(uint8_t button);
