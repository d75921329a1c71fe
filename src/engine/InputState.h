// InputState.h: the world's record of key slots, stylus events and typed characters since scenes last looked.
#pragma once

#include <cstdint>

#include "core/Geometry.h"

// The 23 key slots; the key codes that reach each one are mapped by the application's key handlers.
enum KeySlot {
    kKeySlotA = 0,       // the A key; code 193
    kKeySlotB = 1,       // the B key; code 194
    kKeySlotC = 2,       // the C key; code 195
    kKeySlotD = 3,       // code 196
    kKeySlotUp = 6,
    kKeySlotDown = 7,
    kKeySlotLeft = 8,
    kKeySlotRight = 9,
    kKeySlotStart = 10,
    kKeySlotDigit0 = 11, // digits '0'..'9' are slots 11..20
    kKeySlotExtra1 = 21, // codes 58 and 119
    kKeySlotExtra2 = 22, // code 120
    kKeySlotCount = 23
};

// Characters typed on a physical keyboard, oldest first: printable codes 32..126, kDelete for
// Backspace and, while a scene takes text, kStart for a release of the start key, so that typing and
// Enter act in the order they came. Filled by the application from the platform's text and key
// events, read only by the name entry. When full, further entries are dropped (a name is short;
// nobody types 32 letters in one frame).
class TypedCharQueue {
public:
    static constexpr int32_t kCapacity = 32;
    static constexpr int32_t kDelete = 8;   // Backspace
    static constexpr int32_t kStart = 13;   // the start key released

    TypedCharQueue() : first(0), count(0) {}

    bool Push(int32_t code);           // a character or kDelete; false (nothing stored) for other codes or when full
    bool PushStart();                  // kStart; false when full
    bool Pop(int32_t* code);           // the oldest entry; false when empty
    void Clear() { first = 0; count = 0; }
    int32_t Count() const { return count; }
    bool IsEmpty() const { return count == 0; }

private:
    int32_t codes[kCapacity];
    int32_t first;
    int32_t count;
};

// Written by the application's key and stylus handlers between frames, read and cleared by scenes.
// A scene consumes an event by reading its flag and setting it back to 0.
struct InputState {
    int32_t held[kKeySlotCount];      // 1 on key-down, 0 on key-up
    int32_t released[kKeySlotCount];  // 1 on key-up, until a scene consumes it
    int32_t stylusDown;               // set with its point at each stylus-down
    Point stylusDownPoint;
    int32_t stylusUp;                 // set with its point at each stylus-up
    Point stylusUpPoint;
    int32_t stylusMove;               // set with its point at each stylus move
    Point stylusMovePoint;
    int32_t stylusHover;              // set with its point at each move with no button held (a mouse)
    Point stylusHoverPoint;
    TypedCharQueue typed;
    int32_t textEntry;                // 1 while a scene takes typed text; set and cleared by that scene

    InputState();                     // every flag 0, every point (0, 0), no typed characters

    // Every held and released flag, the four stylus flags and the typed characters; the points and
    // the text entry flag keep their values. Called by the world when a scene switch is pending.
    void Clear();
    // Held and released flags only. Called by scenes whose Load starts from fresh keys.
    void ClearKeys();
};
