/*
 * Carries a parameter value between the normalised 0..1 range, the user's units, text and the
 * audio side. A normalised write passes the pick-up test, is mapped to units and ends in
 * `FxUIParamSetValue`, which clamps it, stores it, runs the callback and hands it to the
 * `FxParam`. The getters and text functions load that same stored value. A record has to be
 * initialised first, as its range and pick-up state are set there.
 */
#include "container/FxUIParam.h"

#include "support/Memory.h"
#include "support/OvLog.h"

#include <cmath>
#include <cstdio>

namespace {

// The shared words publish nothing else with them: a reader wants the latest
// value and no other data written before it, so relaxed order is enough.
constexpr std::memory_order kShared = std::memory_order_relaxed;

/// x limited to [0, 1]; a value that is not a number gives 0.
float ClampUnit(float x) {
    return x > 0.0f ? std::fmin(1.0f, x) : 0.0f;
}

bool Has(const FxUIParam* rec, FxUIParamFlag flag) {
    return (rec->flags & flag) != 0;
}

} // namespace

void FxUIParamInit(FxUIParam* rec, const char* name, const FxUIParamKind* kind, int32_t flags, FxParam* dsp) {
    FxUIParamInit(rec, name, kind, flags, dsp, nullptr, nullptr);
}

void FxUIParamInit(FxUIParam* rec, const char* name, const FxUIParamKind* kind, int32_t flags, FxParam* dsp,
                   void* userData, FxUIParamCallback callback) {
    rec->name = name;
    rec->kind = kind;
    rec->flags = flags;
    rec->userData = userData;
    rec->callback = callback;
    rec->pickupState.store(Has(rec, kFxUIParamPickup) ? kFxUIPickupUndecided : kFxUIPickupFollow, kShared);
    rec->value.store(0.0f, kShared);
    rec->min = 0.0f;
    rec->max = 1.0f;
    rec->def.store(0.0f, kShared);
    rec->power = 1.0f;
    FxUIParamAttachDsp(rec, dsp);
}

// min and max are plain floats, unlike value and def, so attach before other threads read the
// record. The copy runs no callback and hands nothing back to p.
void FxUIParamAttachDsp(FxUIParam* rec, FxParam* p) {
    rec->dsp = p;
    if (p) {
        rec->value.store(p->value, kShared);
        rec->min = p->min;
        rec->max = p->max;
        rec->def.store(p->def, kShared);
    }
}

float FxUIParamClamp(const FxUIParam* rec, float x) {
    return x < rec->min ? rec->min : std::fmin(rec->max, x);
}

float FxUIParamToNormalized(const FxUIParam* rec, float v) {
    const float min = rec->min;
    const float max = rec->max;
    float x = 0.0f;
    if (Has(rec, kFxUIParamLog)) {
        // v = 0 is excluded because its logarithm is minus infinity, which a power of 2 would turn
        // into position 1 below. In a range of 20 to 20000, 200 gives log 10 / log 1000 = 1/3.
        const bool mappable = min > 0.0f && max > 0.0f && max != min && v != 0.0f;
        x = mappable ? std::log(v / min) / std::log(max / min) : 0.0f;
    } else {
        x = max != min ? (v - min) / (max - min) : 0.0f;
    }
    if (rec->power != 1.0f) {
        x = std::pow(x, 1.0f / rec->power);
    }
    return ClampUnit(x);
}

float FxUIParamGetNormalized(const FxUIParam* rec) {
    return FxUIParamToNormalized(rec, FxUIParamGetValue(rec));
}

float FxUIParamFromNormalized(const FxUIParam* rec, float x) {
    const float min = rec->min;
    const float max = rec->max;
    x = ClampUnit(x);
    if (rec->power != 1.0f) {
        x = std::pow(x, rec->power);
    }
    if (Has(rec, kFxUIParamLog)) {
        return min > 0.0f && max > 0.0f ? min * std::pow(max / min, x) : 0.0f;
    }
    const float offset = (max - min) * x;
    // Rounding the offset counts the steps from min: in 0.5 to 4.5, position 0.4 gives 1.6,
    // rounded to 2, hence 2.5. Logarithmic ranges have already returned unrounded.
    return (Has(rec, kFxUIParamInteger) ? std::round(offset) : offset) + min;
}

void FxUIParamSetNormalizedPickup(FxUIParam* rec, float x) {
    if (std::isnan(x)) {
        return;
    }
    int32_t state = rec->pickupState.load(kShared);
    const float current = FxUIParamGetNormalized(rec);
    if (state == kFxUIPickupUndecided) {
        state = current <= x ? kFxUIPickupAbove : kFxUIPickupBelow;
    }
    // Testing from the starting side also catches a control that jumps over the window: with the
    // value at 0.5, a first write of 0.2 counts as below and is ignored, then 0.6 is applied. A
    // first write already inside the window takes over at once.
    const bool reached = (state == kFxUIPickupBelow && x >= current - kFxUIPickupWindow) ||
                         (state == kFxUIPickupAbove && x <= current + kFxUIPickupWindow);
    if (reached) {
        state = kFxUIPickupFollow;
    }
    rec->pickupState.store(state, kShared);
    if (state == kFxUIPickupFollow) {
        FxUIParamSetValue(rec, FxUIParamFromNormalized(rec, x));
    }
}

void FxUIParamSetValue(FxUIParam* rec, float v) {
    if (std::isnan(v)) {
        return; // it would pass every clamp and end as an index inside a stage
    }
    const float clamped = FxUIParamClamp(rec, v);
    // Compared after clamping, so pushing against a bound is no change: with 10 stored and a max
    // of 10, writing 12 runs no callback.
    if (clamped != rec->value.load(kShared)) {
        rec->value.store(clamped, kShared);
        // The store must come first, because the callback is passed the value reread from the
        // record.
        FxUIParamCallCallback(rec);
        if (rec->dsp) {
            FxParamSetPending(rec->dsp, clamped);
        }
    }
    FxUIParamLog(rec);
}

float FxUIParamParseText(const FxUIParam* rec, const char* text) {
    return FxUIParamClamp(rec, FxUIParamKindParse(rec->kind, text));
}

void FxUIParamGetText(const FxUIParam* rec, char* out, size_t outSize) {
    FxUIParamGetValueText(rec, FxUIParamGetValue(rec), out, outSize);
}

void FxUIParamGetValueText(const FxUIParam* rec, float v, char* out, size_t outSize) {
    FxUIParamKindFormat(rec->kind, v, out, outSize);
}

void FxUIParamGetNumberText(const FxUIParam* rec, float v, char* out, size_t outSize) {
    FxUIParamKindFormatNumber(rec->kind, v, out, outSize);
}

void FxUIParamGetUnitText(const FxUIParam* rec, char* out, size_t outSize) {
    FxUIParamKindFormatUnit(rec->kind, FxUIParamGetValue(rec), out, outSize);
}

void FxUIParamGetName(const FxUIParam* rec, char* out, size_t outSize) {
    if (outSize > 0) {
        // A null name is replaced because printing null with %s is undefined.
        std::snprintf(out, outSize, "%s", rec->name ? rec->name : "");
    }
}

void FxUIParamCallCallback(FxUIParam* rec) {
    if (rec->callback) {
        rec->callback(rec, rec->userData, FxUIParamGetValue(rec));
    }
}

void FxUIParamLog(const FxUIParam* rec) {
    // `FxUIParamSetValue` logs even unchanged values, so leaving here spares ordinary writes the
    // text formatting.
    if (OvLogGetLevel() < kOvLogDebug) {
        return;
    }
    char name[kFxUITextSize];
    char text[kFxUITextSize];
    FxUIParamGetName(rec, name, sizeof name);
    FxUIParamGetText(rec, text, sizeof text);
    OvLogDebug("FxUIParam", "%s %s\n", name, text);
}

void FxUIParamFreeName(FxUIParam* rec) {
    if (Has(rec, kFxUIParamOwnedName) && rec->name) {
        MemFree(const_cast<char*>(rec->name)); // the record's own copy
        // Clearing the flag and the pointer makes a second call harmless and leaves no reader a
        // freed name.
        rec->flags &= ~kFxUIParamOwnedName;
        rec->name = "";
    }
}

int32_t FxUIParamGetFlags(const FxUIParam* rec) {
    return rec->flags;
}
float FxUIParamGetValue(const FxUIParam* rec) {
    return rec->value.load(kShared);
}
float FxUIParamGetMin(const FxUIParam* rec) {
    return rec->min;
}
float FxUIParamGetMax(const FxUIParam* rec) {
    return rec->max;
}
float FxUIParamGetDefault(const FxUIParam* rec) {
    return rec->def.load(kShared);
}
void FxUIParamSetDefault(FxUIParam* rec, float def) {
    if (!std::isnan(def)) {
        rec->def.store(def, kShared);
    }
}
