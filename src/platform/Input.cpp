// Input.cpp: the default key list our backends report codes for.
#include "platform/Input.h"

// Builds the same key list on each call and keeps no state, so opening and closing just return 1.
// Eight roles of 12 bytes (code 2, padding 2, point 8) make the 96.
static_assert(sizeof(GXKeyList) == 96, "the key list keeps the library's layout");

namespace {

GXKeyPoint NoPoint() { return GXKeyPoint{0, 0}; }

}  // namespace

int GXOpenInput() { return 1; }

GXKeyList GXGetDefaultKeys(int)
{
    GXKeyList keys;
    keys.vkUp = PLAT_KEY_UP;
    keys.vkDown = PLAT_KEY_DOWN;
    keys.vkLeft = PLAT_KEY_LEFT;
    keys.vkRight = PLAT_KEY_RIGHT;
    keys.vkA = PLAT_KEY_A;
    keys.vkB = PLAT_KEY_B;
    keys.vkC = PLAT_KEY_C;
    keys.vkStart = PLAT_KEY_START;
    // The list starts uninitialised, so the points must be set as well as the codes.
    keys.ptUp = keys.ptDown = keys.ptLeft = keys.ptRight = NoPoint();
    keys.ptA = keys.ptB = keys.ptC = keys.ptStart = NoPoint();
    return keys;
}

int GXCloseInput() { return 1; }

