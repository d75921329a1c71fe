// NameTable.h: the sorted table of named pointers behind the scene manager and the surface cache.
#pragma once

#include <cstdint>
#include <new>

#include "core/String.h"

// An array of pointers to heap entries (a copy of the name and a value), sorted by String less-than,
// searched by halving and grown to 2 x capacity + 1 when full (1, 3, 7, 15, ...). The table frees
// its entries; destroying the values is the owner's work.
template <typename T>
class NameTable {
public:
    NameTable() : entries(nullptr), count(0), capacity(0) {}
    ~NameTable() { Clear(); }

    // Index of the entry with that name, or -1; then *insertAt (if given) receives its sorted place.
    int32_t Search(const String& name, int32_t* insertAt) const;
    // Puts a new entry at `position`, later ones moving up by one; false without memory.
    bool Insert(int32_t position, const String& name, T* value);
    // Frees the entry at `index`, later ones moving down by one; the capacity never shrinks.
    void RemoveAt(int32_t index);
    // Frees every entry and the array: count and capacity become 0.
    void Clear();

    int32_t Count() const { return count; }
    int32_t Capacity() const { return capacity; }
    const String& NameAt(int32_t index) const { return entries[index]->name; }  // caller keeps index in range
    T* ValueAt(int32_t index) const { return entries[index]->value; }           // caller keeps index in range

private:
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    struct Entry {
        String name;
        T* value;
    };

    bool Grow();

    Entry** entries;
    int32_t count;
    int32_t capacity;
};

// Narrows [lo, hi] by halves the way every name table of the game is searched; an equal name at mid
// ends the search at once, otherwise lo and hi are tested last and the sorted place is lo, hi or hi + 1.
template <typename T>
int32_t NameTable<T>::Search(const String& name, int32_t* insertAt) const
{
    int32_t at = 0;
    int32_t found = -1;
    if (count > 0) {
        int32_t lo = 0;
        int32_t hi = count - 1;
        // One three-way comparison per entry looked at: names share long folder prefixes.
        while (hi - lo > 1 && found < 0) {
            int32_t mid = (lo + hi) / 2;
            int32_t order = Compare(name, entries[mid]->name);
            if (order == 0) {
                found = mid;
            } else if (order < 0) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        int32_t toLo = Compare(name, entries[lo]->name);
        int32_t toHi = hi == lo ? toLo : Compare(name, entries[hi]->name);
        if (found < 0) {
            found = toLo == 0 ? lo : (toHi == 0 ? hi : -1);
        }
        at = toLo < 0 ? lo : (toHi < 0 ? hi : hi + 1);
    }
    if (insertAt != nullptr) {
        *insertAt = at;
    }
    return found;
}

template <typename T>
bool NameTable<T>::Grow()
{
    int32_t newCapacity = 2 * capacity + 1;
    Entry** grown = new (std::nothrow) Entry*[newCapacity];
    if (grown == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < count; i++) {
        grown[i] = entries[i];
    }
    delete[] entries;
    entries = grown;
    capacity = newCapacity;
    return true;
}

template <typename T>
bool NameTable<T>::Insert(int32_t position, const String& name, T* value)
{
    if (count == capacity && !Grow()) {
        return false;
    }
    Entry* entry = new (std::nothrow) Entry{name, value};
    if (entry == nullptr) {
        return false;
    }
    for (int32_t i = count; i > position; i--) {
        entries[i] = entries[i - 1];
    }
    entries[position] = entry;
    count++;
    return true;
}

template <typename T>
void NameTable<T>::RemoveAt(int32_t index)
{
    delete entries[index];
    for (int32_t i = index; i + 1 < count; i++) {
        entries[i] = entries[i + 1];
    }
    count--;
}

template <typename T>
void NameTable<T>::Clear()
{
    for (int32_t i = 0; i < count; i++) {
        delete entries[i];
    }
    delete[] entries;
    entries = nullptr;
    count = 0;
    capacity = 0;
}
