// Input.h: the game display library's key calls: the default key list of the eight button roles.
#pragma once

#include <cstdint>

// Key codes our backends report, in the handheld's virtual-key space, so the application's slot table
// applies unchanged. Digits arrive as '0'..'9' (48..57).
const uint32_t PLAT_KEY_START = 0x0D;
const uint32_t PLAT_KEY_LEFT = 0x25;
const uint32_t PLAT_KEY_UP = 0x26;
const uint32_t PLAT_KEY_RIGHT = 0x27;
const uint32_t PLAT_KEY_DOWN = 0x28;
const uint32_t PLAT_KEY_A = 0xC1;
const uint32_t PLAT_KEY_B = 0xC2;
const uint32_t PLAT_KEY_C = 0xC3;

const uint32_t GX_NORMALKEYS = 2;  // the portrait key layout

struct GXKeyPoint {
    int32_t x, y;
};

// The library's record of the eight roles, in its order: a signed 16-bit code and a point each (96 bytes).
struct GXKeyList {
    int16_t vkUp;
    GXKeyPoint ptUp;
    int16_t vkDown;
    GXKeyPoint ptDown;
    int16_t vkLeft;
    GXKeyPoint ptLeft;
    int16_t vkRight;
    GXKeyPoint ptRight;
    int16_t vkA;
    GXKeyPoint ptA;
    int16_t vkB;
    GXKeyPoint ptB;
    int16_t vkC;
    GXKeyPoint ptC;
    int16_t vkStart;
    GXKeyPoint ptStart;
};

int GXOpenInput();                        // nonzero on success; called while the application is built
GXKeyList GXGetDefaultKeys(int options);  // the codes above for every layout (no rotated layouts here)
int GXCloseInput();                       // called by the application's destructor

