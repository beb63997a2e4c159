#pragma once
/// A ring of fixed-size items, oldest first. A full ring either doubles (on
/// the thread that adds, which then allocates) or drops its oldest item.

#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

struct ArrayList {
    uint32_t writeIdx = 0; ///< slot of the next item
    uint32_t readIdx = 0;  ///< slot of the oldest item
    uint32_t count = 0;
    size_t itemSize = 0; ///< bytes
    uint32_t capacity = 0;
    bool growable = true;
    MemArray<uint8_t> buffer; ///< capacity x itemSize bytes
};

/// False when the buffer cannot be allocated.
bool ArrayListInit(ArrayList* list, size_t itemSize, uint32_t capacity, bool growable);
/// Appends a copy of `itemSize` bytes. When full, grows or drops the oldest
/// item, as the list was made; a failed growth drops the oldest too, so that
/// the newest item is kept.
void ArrayListAdd(ArrayList* list, const void* item);
/// Copies the oldest item out and removes it; false when the list is empty.
bool ArrayListPopOldest(ArrayList* list, void* out);
void ArrayListRelease(ArrayList* list);
