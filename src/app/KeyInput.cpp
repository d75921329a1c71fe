// KeyInput.cpp: the key slot table in its test order.
#include "app/KeyInput.h"

namespace {

// A record code compares as a number: a negative code widens to a large unsigned value first.
bool Is(uint32_t code, int16_t recordCode) { return code == static_cast<uint32_t>(static_cast<int32_t>(recordCode)); }

}  // namespace

int32_t FindKeySlot(uint32_t code, const GXKeyList& keys)
{
    if (code >= 48 && code <= 58) {
        return static_cast<int32_t>(code) - 37;
    }
    const int16_t roles[5] = {keys.vkUp, keys.vkDown, keys.vkLeft, keys.vkRight, keys.vkStart};
    for (int32_t i = 0; i < 5; ++i) {
        if (Is(code, roles[i])) {
            return 6 + i;
        }
    }
    if (code >= 193 && code <= 196) {
        return static_cast<int32_t>(code) - 193;
    }
    const int16_t buttons[3] = {keys.vkA, keys.vkB, keys.vkC};
    for (int32_t i = 0; i < 3; ++i) {
        if (Is(code, buttons[i])) {
            return i;
        }
    }
    if (code == 119) {
        return 21;
    }
    if (code == 120) {
        return 22;
    }
    return kNoKeySlot;
}
