/*
 * Creates, copies, renames and frees preset records and the lists that link them. New contents are
 * allocated completely before the old ones are freed, so a failed allocation leaves the target
 * record as it was. PresetRecordCreate runs PresetRecordInit on an empty record, PresetRecordClone
 * builds on Create and then copies the values, and PresetRecordCopyInto swaps a clone into a slot.
 * PresetRecordFree clears a record and then releases it.
 */
#include "presets/PresetRecord.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

/// What a record owns, made before it replaces anything.
struct Contents {
    char* name = nullptr;
    char* plug = nullptr;
    float* values = nullptr;

    // May run on partly made contents, where some of the three pointers are still null.
    void Free() {
        MemFree(name);
        MemFree(plug);
        MemFree(values);
        *this = {};
    }
};

bool IsValidCount(int32_t numparam) {
    return numparam >= 0 && numparam <= kPresetMaxValues;
}

/// Copies of both texts and `numparam` zeroed values; false, with nothing
/// left allocated, when any allocation fails.
bool MakeContents(const char* name, const char* plug, int32_t numparam, Contents* out) {
    Contents made;
    made.name = PresetStrDup(name);
    made.plug = PresetStrDup(plug);
    if (numparam > 0) {
        // The caller has checked the count, so the largest block is 4096 * 4 = 16384 bytes and the
        // product cannot overflow.
        made.values = static_cast<float*>(MemCalloc(static_cast<size_t>(numparam) * sizeof(float)));
    }
    // Null values count as a failure only when values were asked for; a record with numparam 0
    // keeps a null pointer.
    const bool complete = made.name && made.plug && (numparam == 0 || made.values);
    if (!complete) {
        made.Free();
        return false;
    }
    *out = made;
    return true;
}

/// Frees what the record held and gives it the new contents.
void Adopt(PresetRecord* record, const Contents& contents, int32_t version, int32_t numparam) {
    // Has to come first: it resets every field but the link, and would wipe the new contents if it
    // ran after them.
    PresetRecordClear(record);
    record->name = contents.name;
    record->plug = contents.plug;
    record->values = contents.values;
    record->version = version;
    record->numparam = numparam;
}

} // namespace

char* PresetStrDup(const char* text) {
    const char* const source = text ? text : "";
    const size_t size = std::strlen(source) + 1;
    char* const copy = static_cast<char*>(MemAlloc(size));
    if (copy) {
        std::memcpy(copy, source, size);
    }
    return copy;
}

PresetRecord* PresetRecordCreate(const char* name, const char* plug, int32_t version, int32_t numparam) {
    PresetRecord* const record = MemNew<PresetRecord>();
    if (record && !PresetRecordInit(record, name, plug, version, numparam)) {
        // The failed init left the new record empty, so there are no texts or values to free with
        // it.
        MemDelete(record);
        return nullptr;
    }
    return record;
}

bool PresetRecordInit(PresetRecord* record, const char* name, const char* plug, int32_t version,
                      int32_t numparam) {
    Contents contents;
    // The count is tested before any allocation, so a negative one never reaches the cast to
    // size_t. Both texts are copied before Adopt frees the old ones, so they may be the record's
    // own.
    if (!IsValidCount(numparam) || !MakeContents(name, plug, numparam, &contents)) {
        return false;
    }
    Adopt(record, contents, version, numparam);
    return true;
}

PresetRecord* PresetRecordClone(const PresetRecord* record) {
    if (!record) {
        return nullptr;
    }
    PresetRecord* const clone =
        PresetRecordCreate(record->name, record->plug, record->version, record->numparam);
    if (clone) {
        PresetRecordCopyValues(record, clone);
    }
    return clone;
}

bool PresetRecordCopyInto(const PresetRecord* record, PresetRecord** slot) {
    PresetRecord* const clone = PresetRecordClone(record);
    if (!clone) {
        return false;
    }
    // The old record goes only after the clone exists, so `record` may be the very one in the
    // slot.
    PresetRecordFree(std::exchange(*slot, clone));
    return true;
}

void PresetRecordSetValues(const float* src, PresetRecord* record) {
    if (record->numparam > 0) {
        std::copy_n(src, record->numparam, record->values);
    }
}

void PresetRecordCopyValues(const PresetRecord* src, PresetRecord* dst) {
    // From 11 values into 8, the first 8 are copied; from 8 into 11, the last three of `dst` stay
    // as they were.
    const int32_t count = std::min(src->numparam, dst->numparam);
    if (count > 0) {
        std::copy_n(src->values, count, dst->values);
    }
}

const char* PresetRecordGetName(const PresetRecord* record) {
    return record->name ? record->name : "";
}

bool PresetRecordSameName(const PresetRecord* a, const PresetRecord* b) {
    const auto text = [](const char* t) { return t ? t : ""; };
    return std::strcmp(text(a->name), text(b->name)) == 0 && std::strcmp(text(a->plug), text(b->plug)) == 0;
}

bool PresetRecordSetName(PresetRecord* record, const char* name) {
    char* const copy = PresetStrDup(name);
    if (!copy) {
        return false;
    }
    // Freed after the copy, so `name` may point into the record's old name.
    MemFree(std::exchange(record->name, copy));
    return true;
}

void PresetRecordFree(PresetRecord* record) {
    if (record) {
        PresetRecordClear(record);
        MemDelete(record);
    }
}

void PresetRecordClear(PresetRecord* record) {
    MemFree(record->name);
    MemFree(record->plug);
    MemFree(record->values);
    // The assignment below nulls every field, and losing the link would cut the rest of the list
    // off.
    PresetRecord* const next = record->next;
    *record = PresetRecord{};
    record->next = next;
}

void PresetRecordListFree(PresetRecordList* list) {
    for (PresetRecord* record = list->head; record;) {
        // Read before the record is freed, since the link lies inside it.
        PresetRecord* const next = record->next;
        PresetRecordFree(record);
        record = next;
    }
    RecordListInit(list);
}

int PresetRecordListCount(const PresetRecordList* list) {
    int count = 0;
    for (const PresetRecord* record = list->head; record; record = record->next) {
        ++count;
    }
    return count;
}
