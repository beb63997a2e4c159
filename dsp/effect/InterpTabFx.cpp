/*
 * Collects the values of a crossfade in bounded lists and lays them out as flat pointer tables for
 * the ramp. Values must be added before InterpFx::process calls interpStart, as only those get
 * into the tables; interpEnd then empties the lists for the next change.
 */
#include "effect/InterpTabFx.h"

namespace {

template <class T>
bool Append(MemArray<T>& list, int& count, const T& v) {
    if (static_cast<size_t>(count) >= list.size()) {
        return false;
    }
    list[static_cast<size_t>(count++)] = v;
    return true;
}

} // namespace

InterpTabFx::InterpTabFx(float rate, int inputs, int outputs, const char* effectName, int valueCapacity)
    : InterpFx(rate, inputs, outputs, effectName), capacity(valueCapacity),
      plain(static_cast<size_t>(valueCapacity)), typed(static_cast<size_t>(valueCapacity)),
      typed2(static_cast<size_t>(valueCapacity)), currentPtrs(static_cast<size_t>(valueCapacity) * 3),
      types(static_cast<size_t>(valueCapacity) * 3), target2Ptrs(static_cast<size_t>(valueCapacity)) {}

InterpTabFx::~InterpTabFx() = default;

bool InterpTabFx::AddValue(const InterpTabValue& v) {
    return Append(plain, numPlain, v);
}
bool InterpTabFx::AddTypedValue(const InterpTabTypedValue& v) {
    return Append(typed, numTyped, v);
}
bool InterpTabFx::AddTypedValue2(const InterpTabTypedValue2& v) {
    return Append(typed2, numTyped2, v);
}

void InterpTabFx::interpStart() {
    // k runs on across the lists: with 2 plain, 3 typed and 1 two-target value, the typed ones
    // take slots 2 to 4 and the last takes slot 5, while its second target sits at index 0 of
    // target2Ptrs.
    size_t k = 0;
    for (int i = 0; i < numPlain; ++i, ++k) {
        currentPtrs[k] = &plain[static_cast<size_t>(i)].current;
        types[k] = 0;
    }
    for (int i = 0; i < numTyped; ++i, ++k) {
        currentPtrs[k] = &typed[static_cast<size_t>(i)].current;
        types[k] = typed[static_cast<size_t>(i)].type;
    }
    for (int i = 0; i < numTyped2; ++i, ++k) {
        InterpTabTypedValue2& v = typed2[static_cast<size_t>(i)];
        currentPtrs[k] = &v.current;
        types[k] = v.type;
        target2Ptrs[static_cast<size_t>(i)] = &v.target2;
    }
    gatheredPlain = numPlain;
    gatheredTyped = numTyped;
    gatheredTyped2 = numTyped2;
}

void InterpTabFx::interpEnd() {
    // Goes by numPlain, not gatheredPlain, so plain values whose ramp was flushed before it
    // started also reach their targets.
    for (int i = 0; i < numPlain; ++i) {
        plain[static_cast<size_t>(i)].current = plain[static_cast<size_t>(i)].target;
    }
    numPlain = 0;
    numTyped = 0;
    numTyped2 = 0;
}
