#include "effect/FxParam.h"

#include "effect/Fx.h"

#include <cmath>

void FxParamInit(FxParam* p, Fx* owner, const char* name, float min, float max, float def,
                 FxParamCallback callback, bool callNow) {
    p->min = min;
    p->max = max;
    p->def = def;
    p->value = def;
    p->pendingValue.store(def, std::memory_order_relaxed);
    p->reserved = 0;
    p->pendingFlag.store(0, std::memory_order_relaxed);
    p->name = name ? name : "";
    p->callback = callback;
    p->owner = owner;
    if (owner) {
        FxParamListAdd(&owner->params, p);
    }
    if (callNow) {
        FxParamCallCallback(p);
    }
}

void FxParamInit(FxParam* p, float min, float max, float def) {
    FxParamInit(p, nullptr, nullptr, min, max, def, nullptr, true);
}

void FxParamSetPending(FxParam* p, float v) {
    if (std::isnan(v)) {
        return;
    }
    // The value is stored before the flag is raised; the reader takes the flag
    // before it reads the value. Both flag operations are full barriers.
    p->pendingValue.store(v, std::memory_order_seq_cst);
    FxFlagRaise(&p->pendingFlag);
}

bool FxParamApplyPending(FxParam* p) {
    if (p->pendingFlag.load(std::memory_order_seq_cst) == 0) {
        return false;
    }
    if (p->owner && !p->owner->CanApplyParams()) {
        return false; // retried on the next block, with whatever was written by then
    }
    if (!FxFlagTake(&p->pendingFlag)) {
        return false;
    }
    FxParamSetValue(p, p->pendingValue.load(std::memory_order_seq_cst));
    return true;
}

void FxParamSetValue(FxParam* p, float v) {
    // fmin also turns a value that is not a number into the upper bound.
    const float clamped = v < p->min ? p->min : std::fmin(p->max, v);
    if (clamped != p->value) {
        p->value = clamped;
        FxParamCallCallback(p);
    }
}

void FxParamCallCallback(FxParam* p) {
    if (p->callback) {
        p->callback(p, p->owner);
    }
}

void FxParamSetMin(FxParam* p, float min) {
    p->min = min;
}
void FxParamSetMax(FxParam* p, float max) {
    p->max = max;
}

int32_t FxFlagRaise(std::atomic<int32_t>* flag) {
    int32_t seen = flag->load(std::memory_order_seq_cst);
    while (!flag->compare_exchange_weak(seen, 1, std::memory_order_seq_cst)) {
    }
    return seen;
}

bool FxFlagTake(std::atomic<int32_t>* flag) {
    return AtomicCompareExchange(flag, 1, 0);
}

void AtomicIncrement(std::atomic<int32_t>* p) {
    p->fetch_add(1, std::memory_order_seq_cst);
}
void AtomicDecrement(std::atomic<int32_t>* p) {
    p->fetch_sub(1, std::memory_order_seq_cst);
}

bool AtomicCompareExchange(std::atomic<int32_t>* p, int32_t expected, int32_t desired) {
    return p->compare_exchange_strong(expected, desired, std::memory_order_seq_cst);
}
