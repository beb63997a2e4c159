#pragma once
/// A crossfading effect whose crossfade is a table of interpolated values.
/// Values are registered in three lists: plain values, typed values, and typed
/// values with a second target. When a ramp starts, pointers to every
/// registered current value (with its type, and its second target) are
/// gathered into flat arrays in list order; when it ends, every plain value
/// takes its target and the lists are emptied.
///
/// Registration runs on the audio thread inside parameter callbacks; all
/// arrays are sized at construction for `capacity` values per list.

#include "effect/InterpFx.h"

#include <cstdint>

struct InterpTabValue {
    float target = 0.0f;
    float current = 0.0f;
};

struct InterpTabTypedValue {
    float target = 0.0f;
    float current = 0.0f;
    int32_t type = 0;
};

struct InterpTabTypedValue2 {
    float target = 0.0f;
    float current = 0.0f;
    int32_t type = 0;
    float target2 = 0.0f;
};

class InterpTabFx : public InterpFx {
public:
    InterpTabFx(float sampleRate, int numIn, int numOut, const char* name, int capacity);
    ~InterpTabFx() override;

    /// Gathers the registered values into the flat arrays.
    void interpStart() override;
    /// Plain values take their targets; all three lists are emptied.
    void interpEnd() override;

    /// False when the list is full.
    bool AddValue(const InterpTabValue& v);
    bool AddTypedValue(const InterpTabTypedValue& v);
    bool AddTypedValue2(const InterpTabTypedValue2& v);

    int capacity;
    MemArray<InterpTabValue> plain;
    MemArray<InterpTabTypedValue> typed;
    MemArray<InterpTabTypedValue2> typed2;
    int numPlain = 0;
    int numTyped = 0;
    int numTyped2 = 0;

    /// Gathered at the start of a ramp, in list order: plain, typed, typed with a second target.
    MemArray<float*> currentPtrs;
    MemArray<int32_t> types;      ///< 0 for plain values
    MemArray<float*> target2Ptrs; ///< for the third list only
    int gatheredPlain = 0;
    int gatheredTyped = 0;
    int gatheredTyped2 = 0;
};
