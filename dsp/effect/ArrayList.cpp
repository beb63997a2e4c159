/*
 * Keeps fixed-size items in one byte buffer used as a ring, with `readIdx` at the oldest item and
 * `writeIdx` at the next free slot. The two indices are equal both when the ring is empty and when
 * it is full, so `count` tells these apart. Items are moved with `memcpy` and must be trivially
 * copyable. Nothing here locks, so callers must keep adds and pops from overlapping.
 */
#include "effect/ArrayList.h"

#include "support/OvLog.h"

#include <cstring>

namespace {

uint8_t* Slot(ArrayList* list, uint32_t index) {
    return list->buffer.data() + index * list->itemSize;
}

void DropOldest(ArrayList* list) {
    list->readIdx = list->readIdx + 1 == list->capacity ? 0 : list->readIdx + 1;
    --list->count;
}

/// Doubles the ring with the oldest item in slot 0; false when out of memory.
bool Grow(ArrayList* list) {
    const uint32_t oldCapacity = list->capacity;
    const uint32_t newCapacity = oldCapacity * 2;
    if (OvLogGetLevel() >= kOvLogDebug) {
        OvLogDebug("ArrayList", "growing array from %d to %d items", static_cast<int>(oldCapacity),
                   static_cast<int>(newCapacity));
    }
    MemArray<uint8_t> grown(newCapacity * list->itemSize);
    // The list is still unchanged here, so the caller can fall back to dropping the oldest item.
    if (!grown) {
        return false;
    }
    const size_t tailBytes = (oldCapacity - list->readIdx) * list->itemSize;
    // Unrolls a full ring in two pieces: with capacity 4 and `readIdx` 3, slot 3 goes first, then
    // slots 0 to 2, and writing resumes at slot 4.
    std::memcpy(grown.data(), Slot(list, list->readIdx), tailBytes);
    std::memcpy(grown.data() + tailBytes, list->buffer.data(), list->readIdx * list->itemSize);
    list->buffer = std::move(grown);
    list->writeIdx = oldCapacity;
    list->readIdx = 0;
    list->capacity = newCapacity;
    return true;
}

} // namespace

bool ArrayListInit(ArrayList* list, size_t itemSize, uint32_t capacity, bool growable) {
    *list = ArrayList{};
    list->itemSize = itemSize;
    list->growable = growable;
    list->buffer = MemArray<uint8_t>(capacity * itemSize);
    // Capacity 0 after a failed allocation turns later adds into no-ops.
    list->capacity = list->buffer ? capacity : 0;
    return static_cast<bool>(list->buffer);
}

void ArrayListAdd(ArrayList* list, const void* item) {
    if (list->capacity == 0) {
        return;
    }
    if (list->count == list->capacity) {
        const bool grew = list->growable && Grow(list);
        if (!grew) {
            if (!list->growable && OvLogGetLevel() >= kOvLogDebug) {
                OvLogDebug("ArrayList", "array full (%d items), discarding oldest",
                           static_cast<int>(list->capacity));
            }
            // Frees the very slot that `writeIdx` points at, since both indices meet in a full
            // ring.
            DropOldest(list);
        }
    }
    std::memcpy(Slot(list, list->writeIdx), item, list->itemSize);
    list->writeIdx = list->writeIdx + 1 == list->capacity ? 0 : list->writeIdx + 1;
    ++list->count;
}

bool ArrayListPopOldest(ArrayList* list, void* out) {
    if (list->count == 0) {
        return false;
    }
    std::memcpy(out, Slot(list, list->readIdx), list->itemSize);
    DropOldest(list);
    return true;
}

void ArrayListRelease(ArrayList* list) {
    *list = ArrayList{};
}
