#pragma once
/// Singly linked lists of records that carry their own link, and a cursor over
/// an array of record pointers. The lists own nothing: records are allocated
/// and freed by their own modules. One thread at a time.

#include "support/Memory.h"

#include <concepts>
#include <cstddef>

/// A record type for these lists: it holds its link as `T* next`, by custom its first field.
template <class T>
concept LinkedRecord = requires(T record) {
    { record.next } -> std::same_as<T*&>;
};

/// Records in order, linked through their `next` fields. Empty: both null.
template <LinkedRecord T>
struct RecordList {
    T* head = nullptr;
    T* tail = nullptr;
};

template <LinkedRecord T>
void RecordListInit(RecordList<T>* list) {
    list->head = nullptr;
    list->tail = nullptr;
}

/// Links a record, which must not be in a list, after the last one.
template <LinkedRecord T>
void RecordListAppend(RecordList<T>* list, T* record) {
    record->next = nullptr;
    if (list->tail) {
        list->tail->next = record;
    } else {
        list->head = record;
    }
    list->tail = record;
}

/// Puts `newRecord`, which must not be in a list, in the place of `oldRecord`
/// and unlinks `oldRecord`. False, with nothing changed, when `oldRecord` is
/// not in the list.
template <LinkedRecord T>
bool RecordListReplace(RecordList<T>* list, T* oldRecord, T* newRecord) {
    T** link = &list->head;
    while (*link && *link != oldRecord) {
        link = &(*link)->next;
    }
    if (!*link) {
        return false;
    }
    if (newRecord == oldRecord) {
        return true;
    }
    newRecord->next = oldRecord->next;
    *link = newRecord;
    if (list->tail == oldRecord) {
        list->tail = newRecord;
    }
    oldRecord->next = nullptr;
    return true;
}

/// Walks an array of record pointers. It keeps the array's holder rather than
/// its data, so it follows the array when it is reallocated, and it stops at
/// the array's end.
template <class T>
struct PtrArrayCursor {
    size_t index = 0;
    const MemArray<T*>* array = nullptr;
};

template <class T>
void PtrArrayCursorStart(PtrArrayCursor<T>* cursor, const MemArray<T*>* array) {
    cursor->index = 0;
    cursor->array = array;
}

/// The element at the index, after which the index advances; null at the end.
template <class T>
T* PtrArrayCursorNext(PtrArrayCursor<T>* cursor) {
    const bool atEnd = !cursor->array || cursor->index >= cursor->array->size();
    return atEnd ? nullptr : (*cursor->array)[cursor->index++];
}

template <class T>
void PtrArrayCursorClear(PtrArrayCursor<T>* cursor) {
    cursor->index = 0;
    cursor->array = nullptr;
}
