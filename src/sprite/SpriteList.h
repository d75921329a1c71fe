// SpriteList.h: the small growable arrays the sprite model keeps its keys, layers and names in.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

class BitmapStore;

// Values in order. Grows to 2 x capacity + 1; Reserve sizes it exactly (the reader knows its counts).
// Values move by swap (a text's buffer changes hands, it is not copied).
template <typename T>
class ValueList {
public:
    ValueList() : items(nullptr), count(0), capacity(0) {}
    ~ValueList() { delete[] items; }

    int32_t Count() const { return count; }
    const T& operator[](int32_t index) const { return items[index]; }  // caller keeps index in range
    T& operator[](int32_t index) { return items[index]; }

    bool Reserve(int32_t wanted)
    {
        if (wanted <= capacity) {
            return true;
        }
        T* grown = new (std::nothrow) T[wanted];
        if (grown == nullptr) {
            return false;
        }
        using std::swap;
        for (int32_t i = 0; i < count; i++) {
            swap(grown[i], items[i]);
        }
        delete[] items;
        items = grown;
        capacity = wanted;
        return true;
    }
    // Room for one more value, growing to 2 x capacity + 1 when full.
    bool ReserveOneMore() { return count < capacity || Reserve(2 * capacity + 1); }
    bool Append(const T& value) { return Insert(count, value); }
    // Later values move up by one.
    bool Insert(int32_t position, const T& value)
    {
        T* slot = InsertSlot(position);
        if (slot != nullptr) {
            *slot = value;
        }
        return slot != nullptr;
    }
    // Insert without a value to copy: the slot, holding whatever its element held, for the caller to
    // fill in place (a reader reads straight into it). Null when there is no room.
    T* InsertSlot(int32_t position)
    {
        if (!ReserveOneMore()) {
            return nullptr;
        }
        using std::swap;
        for (int32_t i = count; i > position; i--) {
            swap(items[i], items[i - 1]);
        }
        count++;
        return &items[position];
    }
    void DropLast() { count--; }  // the element stays built, for the next slot to reuse
    void Clear()
    {
        delete[] items;
        items = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;

    T* items;
    int32_t count;
    int32_t capacity;
};

// Owned pointers in order; a null entry is an element the file marks absent.
template <typename T>
class OwnedList {
public:
    OwnedList() {}
    ~OwnedList() { Clear(); }

    int32_t Count() const { return items.Count(); }
    T* Get(int32_t index) const { return index >= 0 && index < items.Count() ? items[index] : nullptr; }
    bool Reserve(int32_t wanted) { return items.Reserve(wanted); }
    bool ReserveOneMore() { return items.ReserveOneMore(); }
    // Takes ownership on success; on failure the caller still owns the item.
    bool Append(T* item) { return items.Append(item); }
    void Clear()
    {
        for (int32_t i = 0; i < items.Count(); i++) {
            delete items[i];
        }
        items.Clear();
    }

private:
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;

    ValueList<T*> items;
};

// A key value that the file may mark absent.
template <typename T>
struct OptionalKey {
    T value{};
    bool present = false;
};

// The owner rule of every sprite level: a null cache fails, an owner once set stays, and a new one is
// passed down to every present child.
template <typename T>
bool SetOwnerOnce(BitmapStore** owner, BitmapStore* cache, const OwnedList<T>& children)
{
    if (cache == nullptr) {
        return false;
    }
    if (*owner != nullptr) {
        return true;
    }
    *owner = cache;
    for (int32_t i = 0; i < children.Count(); i++) {
        if (children.Get(i) != nullptr) {
            children.Get(i)->SetOwner(cache);
        }
    }
    return true;
}
