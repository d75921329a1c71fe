// InputState.cpp: clearing the input record and the small ring of typed characters.
#include "engine/InputState.h"

bool TypedCharQueue::Push(int32_t code)
{
    bool printable = code >= 32 && code <= 126;
    if ((!printable && code != kDelete) || count == kCapacity) {
        return false;
    }
    // The slot after the newest entry, wrapping round: with first at 30 and count 3 the entries
    // sit in 30, 31 and 0, and the new one goes to (30 + 3) % 32 = 1.
    codes[(first + count) % kCapacity] = code;
    count++;
    return true;
}

// Enter has its own way in because Push turns code 13 away as neither printable nor kDelete.
bool TypedCharQueue::PushStart()
{
    if (count == kCapacity) {
        return false;
    }
    codes[(first + count) % kCapacity] = kStart;
    count++;
    return true;
}

bool TypedCharQueue::Pop(int32_t* code)
{
    if (count == 0) {
        return false;
    }
    *code = codes[first];
    first = (first + 1) % kCapacity;
    count--;
    return true;
}

InputState::InputState() : stylusDown(0), stylusUp(0), stylusMove(0), stylusHover(0), textEntry(0)
{
    ClearKeys();
}

void InputState::ClearKeys()
{
    for (int32_t i = 0; i < kKeySlotCount; i++) {
        held[i] = 0;
        released[i] = 0;
    }
}

void InputState::Clear()
{
    ClearKeys();
    stylusDown = 0;
    stylusUp = 0;
    stylusMove = 0;
    stylusHover = 0;
    typed.Clear();
}
