#pragma once
/// One named set of plain parameter values, as the preset banks, the A/B sets
/// and their undo snapshots hold it and as the presets file stores it, and the
/// list in which the presets reader hands records over.
///
/// A record and everything it points to come from `MemAlloc` / `MemCalloc`
/// and go back with `PresetRecordFree`. Operations that allocate return null
/// or false when an allocation fails and leave nothing behind. The editor uses
/// records on the message thread only; nothing here is shared between threads.

#include "support/Memory.h"
#include "support/RecordList.h"

#include <cstdint>

/// The most values a record holds: far above any product's parameter count.
/// A file that claims more is damaged, and no record is made for it.
inline constexpr int32_t kPresetMaxValues = 4096;

struct PresetRecord {
    PresetRecord* next = nullptr; ///< link of a `PresetRecordList`; null outside one
    char* name = nullptr;         ///< owned; the preset name, UTF-8 as entered
    char* plug = nullptr;         ///< owned; the product the values belong to, e.g. "Pellago 6"
    int32_t version = 0;          ///< product version that wrote it (604); kept, never compared
    int32_t numparam = 0;         ///< number of values, 0 .. kPresetMaxValues
    float* values = nullptr;      ///< owned; `numparam` plain values in parameter order, null for none
};

/// Records in order, appended at the tail through `next`.
using PresetRecordList = RecordList<PresetRecord>;

/// A private copy of a NUL-terminated text (length + 1 bytes from `MemAlloc`);
/// a null text is copied as the empty one. Null when allocation fails.
char* PresetStrDup(const char* text);

/// A new record holding copies of both texts and `numparam` zeroed values.
/// Null when numparam lies outside 0 .. kPresetMaxValues or allocation fails.
PresetRecord* PresetRecordCreate(const char* name, const char* plug, int32_t version, int32_t numparam);
/// The same on an existing record, whose link is kept: what it held is freed
/// once the new texts and values are made. False, with the record unchanged,
/// when `PresetRecordCreate` would give null.
bool PresetRecordInit(PresetRecord* record, const char* name, const char* plug, int32_t version,
                      int32_t numparam);
/// A new record with the same name, plug, version and values, outside any list.
/// Null for a null record or when allocation fails.
PresetRecord* PresetRecordClone(const PresetRecord* record);
/// Replaces the record in `*slot` (freed; the slot may hold null) by a clone
/// of `record`. When the clone cannot be made the slot keeps what it held and
/// the result is false.
bool PresetRecordCopyInto(const PresetRecord* record, PresetRecord** slot);

/// Copies `record->numparam` values from `src`.
void PresetRecordSetValues(const float* src, PresetRecord* record);
/// Copies the first min(src numparam, dst numparam) values.
void PresetRecordCopyValues(const PresetRecord* src, PresetRecord* dst);

/// The name; the empty text when the record has none.
const char* PresetRecordGetName(const PresetRecord* record);
/// Replaces the name by a copy of `name`. False, with the old name kept, when
/// allocation fails.
bool PresetRecordSetName(PresetRecord* record, const char* name);

/// The same name and plug, a missing text counting as the empty one: what
/// tells the presets of a file apart.
bool PresetRecordSameName(const PresetRecord* a, const PresetRecord* b);

/// Frees the name, the plug, the values and the record. Ignores null. The
/// record must have been taken out of any list.
void PresetRecordFree(PresetRecord* record);
/// Frees the name, the plug and the values; the record stays, empty, with its link.
void PresetRecordClear(PresetRecord* record);

/// Frees every record of the list; the list becomes empty.
void PresetRecordListFree(PresetRecordList* list);
/// The number of records in the list.
int PresetRecordListCount(const PresetRecordList* list);

/// A record that frees itself, for callers that keep one in a scope or a member.
using PresetRecordHandle = MemHandle<PresetRecord, PresetRecordFree>;
