// KeyInput.h: which of the world's 23 key slots a key code reaches, by the device's default keys.
#pragma once

#include <cstdint>

#include "platform/Input.h"

const int32_t kNoKeySlot = -1;

// The slot for a key code, or kNoKeySlot. Tests in a fixed order, the first match wins: digits and
// 58 (slots 11..21), the up, down, left, right and start keys (6..10), codes 193..196 (0..3), the A, B
// and C keys (0..2), then 119 (21) and 120 (22). Called by the application's key handlers.
int32_t FindKeySlot(uint32_t code, const GXKeyList& keys);
