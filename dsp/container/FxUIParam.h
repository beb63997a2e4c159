#pragma once
/// The control-side half of an engine parameter: one record per row of the
/// container's parameter table. It holds the value in the user's units with
/// its range and default, maps it to and from the normalised 0..1 range of the
/// host and the widgets, turns it into text and back through its value kind,
/// runs a change callback of its own, and hands every change to the `FxParam`
/// it drives, from where the audio thread takes it.
///
/// Threads: records are written on control threads, one writer at a time (the
/// processor serialises its writes); the value, the default and the pick-up
/// state may be read on any thread meanwhile. The audio thread never touches a
/// record: it sees changes only through the `FxParam` hand-off. The change
/// callback runs on the writing thread.

#include "container/FxUIParamKind.h"
#include "effect/FxParam.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

enum FxUIParamFlag : int32_t {
    kFxUIParamLog = 1,             ///< logarithmic normalised mapping
    kFxUIParamPickup = 2,          ///< a control takes over only once it reaches the value
    kFxUIParamInteger = 4,         ///< normalised values map to whole steps above min
    kFxUIParamOwnedName = 8,       ///< the name is the record's own copy, from `MemAlloc`
    kFxUIParamAffectsLatency = 16, ///< a change may change the processing latency
};

/// How a pick-up record treats normalised writes.
enum FxUIParamPickupState : int32_t {
    kFxUIPickupUndecided = 0, ///< the next write decides on which side the control is
    kFxUIPickupBelow = 1,     ///< the control started below the value
    kFxUIPickupAbove = 2,     ///< the control started above the value
    kFxUIPickupFollow = 3,    ///< every write is applied
};

/// How close, in normalised units, a pick-up control must come to the value to take it over.
inline constexpr float kFxUIPickupWindow = 1.0f / 256.0f;

struct FxUIParam;

/// Runs on the writing thread after each change of the value, with the new
/// value. Its result is not used by the record.
using FxUIParamCallback = float (*)(FxUIParam* rec, void* userData, float value);

struct FxUIParam {
    const char* name = nullptr; ///< static text, or the record's own with `kFxUIParamOwnedName`
    const FxUIParamKind* kind = nullptr;
    FxParam* dsp = nullptr; ///< the audio-side parameter it drives, or null
    int32_t flags = 0;      ///< `FxUIParamFlag` bits
    std::atomic<int32_t> pickupState{kFxUIPickupFollow};
    std::atomic<float> value{0.0f}; ///< in the kind's units, within [min, max]
    float min = 0.0f;
    float max = 1.0f;
    std::atomic<float> def{0.0f};
    void* userData = nullptr; ///< passed to the callback
    FxUIParamCallback callback = nullptr;
    float power = 1.0f; ///< skew exponent of the normalised mapping; 1: none
};

/// Stores name, kind and flags, with no callback. Pick-up records start
/// undecided, all others follow. Value, min, max and default are copied from
/// `dsp` when it is given, else 0, 0, 1, 0; power 1. An owned name that the
/// record held is not freed: `FxUIParamFreeName` first.
void FxUIParamInit(FxUIParam* rec, const char* name, const FxUIParamKind* kind, int32_t flags, FxParam* dsp);
/// The same with a change callback and its user data.
void FxUIParamInit(FxUIParam* rec, const char* name, const FxUIParamKind* kind, int32_t flags, FxParam* dsp,
                   void* userData, FxUIParamCallback callback);
/// Links the record to `p` and, when p is not null, copies its value, min, max and default.
void FxUIParamAttachDsp(FxUIParam* rec, FxParam* p);

/// x limited to [min, max]; a value that is not a number gives max.
float FxUIParamClamp(const FxUIParam* rec, float x);

/// The normalised position of a value, in [0, 1]: linear, or logarithmic with
/// `kFxUIParamLog`, then skewed by 1 / power. A range of one point, a
/// logarithmic range with a bound at or below 0, and a value that is not a
/// number all give 0.
float FxUIParamToNormalized(const FxUIParam* rec, float v);
/// The normalised position of the current value.
float FxUIParamGetNormalized(const FxUIParam* rec);
/// The value at a normalised position (limited to [0, 1]; not a number gives
/// 0): skewed by power, then linear or logarithmic. With `kFxUIParamInteger`
/// the offset from min is rounded half away from zero. A logarithmic range
/// with a bound at or below 0 gives 0.
float FxUIParamFromNormalized(const FxUIParam* rec, float x);

/// A normalised write, as the host and the controls make them. A pick-up
/// record ignores writes until the control comes within `kFxUIPickupWindow`
/// of the value or crosses it, and follows from then on. A write that is not a
/// number is ignored.
void FxUIParamSetNormalizedPickup(FxUIParam* rec, float x);
/// Limits v to the range; when that changes the value, stores it, runs the
/// callback and hands the value to the `FxParam`. Then logs the value at
/// debug level, also when nothing changed. A value that is not a number is
/// ignored altogether, so that it can never reach a stage.
void FxUIParamSetValue(FxUIParam* rec, float v);

/// The value a text stands for (`FxUIParamKindParse`), limited to the range.
/// A text without a number stands for 0. The record is not changed.
float FxUIParamParseText(const FxUIParam* rec, const char* text);

/// Texts, each at most outSize - 1 characters and NUL-terminated; callers
/// pass kFxUITextSize bytes. The full value text of the current value:
void FxUIParamGetText(const FxUIParam* rec, char* out, size_t outSize);
/// The full value text of a given value.
void FxUIParamGetValueText(const FxUIParam* rec, float v, char* out, size_t outSize);
/// The number alone for a given value.
void FxUIParamGetNumberText(const FxUIParam* rec, float v, char* out, size_t outSize);
/// The unit for the current value.
void FxUIParamGetUnitText(const FxUIParam* rec, char* out, size_t outSize);
/// The name; the empty text for a record without one.
void FxUIParamGetName(const FxUIParam* rec, char* out, size_t outSize);

/// Runs the callback with the current value, when there is one.
void FxUIParamCallCallback(FxUIParam* rec);
/// At debug level and above: logs the name and the value text.
void FxUIParamLog(const FxUIParam* rec);
/// Releases an owned name through `MemFree`; the name becomes the empty text.
/// A name that is not owned is left as it is.
void FxUIParamFreeName(FxUIParam* rec);

int32_t FxUIParamGetFlags(const FxUIParam* rec);
float FxUIParamGetValue(const FxUIParam* rec);
float FxUIParamGetMin(const FxUIParam* rec);
float FxUIParamGetMax(const FxUIParam* rec);
float FxUIParamGetDefault(const FxUIParam* rec);
/// Stores the default as given; a value that is not a number is ignored.
void FxUIParamSetDefault(FxUIParam* rec, float def);
