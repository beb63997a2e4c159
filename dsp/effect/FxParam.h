#pragma once
/// The audio-side half of every engine parameter, and its lock-free hand-off.
///
/// The control side never touches `value`: it writes `pendingValue` and raises
/// `pendingFlag` (`FxParamSetPending`). The audio thread takes the latest
/// pending value at the start of the next `FxProcess`, clamps it, stores it and
/// runs the change callback, where the stage reacts. Values are not queued:
/// the latest write wins and an intermediate one may be skipped.

#include <atomic>
#include <cstdint>

class Fx;
struct FxParam;

/// Runs on the audio thread (or during the owner's construction).
using FxParamCallback = void (*)(FxParam* param, void* owner);

struct FxParam {
    float value = 0.5f; ///< audio side; within [min, max] once set through the hand-off
    int32_t reserved = 0;
    const char* name = ""; ///< not owned
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.5f;
    FxParamCallback callback = nullptr;
    Fx* owner = nullptr; ///< asked `CanApplyParams` before a hand-off; passed to the callback
    std::atomic<float> pendingValue{0.5f};
    std::atomic<int32_t> pendingFlag{0}; ///< 1 while a pending value waits
};

/// Stores the bounds and default (value = pending = default), registers the
/// parameter with its owner when there is one, and runs the callback at once
/// when `callNow` is set.
void FxParamInit(FxParam* p, Fx* owner, const char* name, float min, float max, float def,
                 FxParamCallback callback, bool callNow);
/// The form without owner, name or callback.
void FxParamInit(FxParam* p, float min, float max, float def);

/// Control side, any thread: stores the value and raises the flag. A value
/// that is not a number is ignored, so that it can never reach a stage.
void FxParamSetPending(FxParam* p, float v);
/// Audio side: takes a pending value when the owner allows it. True when one
/// was taken (changed or not).
bool FxParamApplyPending(FxParam* p);
/// Audio side, immediate: clamps, and stores and calls back when it changed.
void FxParamSetValue(FxParam* p, float v);
void FxParamCallCallback(FxParam* p);
/// Stores a bound only; the value is not clamped again.
void FxParamSetMin(FxParam* p, float min);
void FxParamSetMax(FxParam* p, float max);

/// Raises a flag to 1; returns the value it replaced.
int32_t FxFlagRaise(std::atomic<int32_t>* flag);
/// Switches a flag from 1 to 0; true when it held 1.
bool FxFlagTake(std::atomic<int32_t>* flag);

/// The engine's atomic primitives, sequentially consistent.
void AtomicIncrement(std::atomic<int32_t>* p);
void AtomicDecrement(std::atomic<int32_t>* p);
bool AtomicCompareExchange(std::atomic<int32_t>* p, int32_t expected, int32_t desired);
