/*
 * Turns a compile-time table of rows into the container's UI records, in record order. Each row
 * names a parameter by its owner and index, and one row can expand into a run of numbered records.
 * `RestParamTableFill` walks the rows once: it looks up each parameter through `OwnerParam` and
 * the callback through `CallbackFor`, builds a name where the row is a group, and hands the lot to
 * `FxUIParamInit`. The chain, with its hum and gate stages, must already exist, because the
 * records are linked to its parameters by pointer.
 */
#include "container/RestParamTable.h"

#include "chain/RestFx.h"
#include "container/OvRestC.h"
#include "stages/gate/DynCFx.h"
#include "stages/hum/HumBuzz.h"
#include "support/Memory.h"

#include <cstdio>
#include <cstring>

namespace {

/// Whose parameter a record drives.
enum class Owner { kChain, kHum, kGate };

/// What a record calls back into the container.
enum class Call { kNone, kLatency, kLearn };

using K = FxUIKind;
constexpr int32_t kPlain = 0;
constexpr int32_t kLog = kFxUIParamLog;
constexpr int32_t kInt = kFxUIParamInteger;
// Goes with exactly the rows whose `count` is above 1. Their names are blocks from `MemAlloc`,
// while the other rows point at string literals, which must not be freed.
constexpr int32_t kOwned = kFxUIParamOwnedName;
// Paired with `Call::kLatency` in each row that uses it; a new latency switch needs both, since
// the callback is chosen from `call` alone.
constexpr int32_t kLatencySwitch = kFxUIParamAffectsLatency | kFxUIParamInteger;

/// One row: a record, or a generated group of `count` records whose names are
/// `name` followed by the point number from 1, point k driving the owner's
/// parameter `param + (k - 1) * stride`.
struct Row {
    const char* name;
    K kind;
    int32_t flags;
    Owner owner;
    int param; ///< in the owner's registration order
    Call call = Call::kNone;
    // Set for the gate's output gain only, whose bounds are changed on the DSP parameter itself.
    bool narrowToQuibbetGain = false; ///< first narrow the parameter's own range
    int count = 1;
    int stride = 1;
};

// Row order is the record numbering: a record's index is the sum of the counts before it, and it
// has to agree with `RestRecord`. The 41 single rows up to "Sorvane mon gain" fill 0 to 40, so
// "Floor L " begins at 41 and, with 31 points, "Floor R " at 72. Inserting or moving a row shifts
// all records after it.
constexpr Row kRows[] = {
    {"Enable", K::kOnOff, kInt, Owner::kChain, kRestEnable},
    {"Gain", K::kDb, kPlain, Owner::kChain, kRestGain},
    {"Mon gain", K::kDb, kPlain, Owner::kChain, kRestMonGain},
    {"Tindral Enable", K::kOnOff, kInt, Owner::kChain, kRestTindralEnable},
    {"Tindral mon", K::kOnOff, kInt, Owner::kChain, kRestTindralMon},
    {"Hum enable", K::kOnOff, kInt, Owner::kHum, kHumBuzzHumEnable},
    {"Hum freq", K::kHzFine, kPlain, Owner::kHum, kHumBuzzHumFreq},
    {"Hum #harm", K::kCount, kInt, Owner::kHum, kHumBuzzHumHarmonics},
    {"Hum width", K::kOctaves, kLog, Owner::kHum, kHumBuzzHumWidth},
    {"Buzz enable", K::kOnOff, kInt, Owner::kHum, kHumBuzzBuzzEnable},
    {"Buzz freq", K::kHzFine, kPlain, Owner::kHum, kHumBuzzBuzzFreq},
    {"Buzz width", K::kHzWidth, kLog, Owner::kHum, kHumBuzzBuzzWidth},
    {"BW Lo Enable", K::kOnOff, kInt, Owner::kHum, kHumBuzzLowPassEnable},
    {"BW Lo Freq", K::kHzKilo, kLog, Owner::kHum, kHumBuzzLowPassFreq},
    {"BW Hi Enable", K::kOnOff, kInt, Owner::kHum, kHumBuzzHighPassEnable},
    {"BW Hi Freq", K::kHzKilo, kLog, Owner::kHum, kHumBuzzHighPassFreq},
    {"Tindral gain", K::kDb, kPlain, Owner::kHum, kHumBuzzGain},
    {"Tindral mon gain", K::kDb, kPlain, Owner::kHum, kHumBuzzMonitorGain},
    {"Pellago Enable", K::kOnOff, kLatencySwitch, Owner::kChain, kRestPellagoEnable, Call::kLatency},
    {"Pellago mon", K::kOnOff, kInt, Owner::kChain, kRestPellagoMon},
    {"Click enable", K::kOnOff, kLatencySwitch, Owner::kChain, kRestClickEnable, Call::kLatency},
    {"Click thresh", K::kDb, kPlain, Owner::kChain, kRestClickThresh},
    {"Click time", K::kMsAuto, kPlain, Owner::kChain, kRestClickTime},
    {"Crack enable", K::kOnOff, kLatencySwitch, Owner::kChain, kRestCrackEnable, Call::kLatency},
    {"Crack thresh", K::kDb, kPlain, Owner::kChain, kRestCrackThresh},
    {"Onset bypass", K::kOnOff, kInt, Owner::kChain, kRestOnsetBypass},
    {"Onset thresh", K::kDb, kPlain, Owner::kChain, kRestOnsetThresh},
    {"Pellago gain", K::kDb, kPlain, Owner::kChain, kRestPellagoGain},
    {"Pellago mon gain", K::kDb, kPlain, Owner::kChain, kRestPellagoMonGain},
    {"Sorvane enable", K::kOnOff, kLatencySwitch, Owner::kChain, kRestSorvaneEnable, Call::kLatency},
    {"Sorvane mon", K::kOnOff, kInt, Owner::kChain, kRestSorvaneMon},
    {"Noise thresh", K::kDb, kPlain, Owner::kChain, kRestNoiseThresh},
    {"Noise amount", K::kDb, kPlain, Owner::kChain, kRestNoiseAmount},
    {"Noise attack", K::kMs, kPlain, Owner::kChain, kRestNoiseAttack},
    {"Noise release", K::kMs, kPlain, Owner::kChain, kRestNoiseRelease},
    {"Noise knee", K::kKnee3, kInt, Owner::kChain, kRestNoiseKnee},
    {"Noise learn", K::kOnOff, kInt, Owner::kChain, kRestNoiseLearn, Call::kLearn},
    {"Noise learn time", K::kLearnTime, kInt, Owner::kChain, kRestNoiseLearnTime},
    {"Noise auto attack", K::kOnOff, kInt, Owner::kChain, kRestNoiseAutoAttack},
    {"Sorvane gain", K::kDb, kPlain, Owner::kChain, kRestSorvaneGain},
    {"Sorvane mon gain", K::kDb, kPlain, Owner::kChain, kRestSorvaneMonGain},
    {"Floor L ", K::kDb, kOwned, Owner::kChain, kRestFloorL, Call::kNone, false, kRestFxFloorPoints},
    {"Floor R ", K::kDb, kOwned, Owner::kChain, kRestFloorR, Call::kNone, false, kRestFxFloorPoints},
    // The chain interleaves its four scale groups band by band.
    {"ThrScale ", K::kScale, kOwned, Owner::kChain, RestFxScaleParam(kScaleThreshold, 0), Call::kNone, false,
     kRestFxScaleBands, 4},
    {"AmtScale ", K::kScale, kOwned, Owner::kChain, RestFxScaleParam(kScaleAmount, 0), Call::kNone, false,
     kRestFxScaleBands, 4},
    {"AttScale ", K::kScale, kOwned, Owner::kChain, RestFxScaleParam(kScaleAttack, 0), Call::kNone, false,
     kRestFxScaleBands, 4},
    {"RelScale ", K::kScale, kOwned, Owner::kChain, RestFxScaleParam(kScaleRelease, 0), Call::kNone, false,
     kRestFxScaleBands, 4},
    {"Quibbet enable", K::kOnOff, kLatencySwitch, Owner::kGate, kDynParamEnable, Call::kLatency},
    {"Quibbet mon", K::kOnOff, kInt, Owner::kChain, kRestQuibbetMon},
    {"Gate thresh", K::kDbGate, kPlain, Owner::kGate, kDynParamThreshold},
    {"Gate ratio", K::kRatio, kLog, Owner::kGate, kDynParamRatio},
    {"Gate att", K::kMsAuto, kLog, Owner::kGate, kDynParamAttack},
    {"Gate rel", K::kMs, kLog, Owner::kGate, kDynParamRelease},
    {"Gate look", K::kLookAhead, kInt, Owner::kChain, kRestGateLook},
    {"Gate knee", K::kKneeTable, kInt, Owner::kChain, kRestGateKnee},
    {"Quibbet gain", K::kDb, kPlain, Owner::kGate, kDynParamGain, Call::kNone, true},
    {"Quibbet mon gain", K::kDb, kPlain, Owner::kChain, kRestQuibbetMonGain},
};

constexpr int CountRecords() {
    int n = 0;
    for (const Row& row : kRows) {
        n += row.count;
    }
    return n;
}
// Checks the total only: 41 singles, 2 x 31 floor points, 4 x 11 scale points and 10 singles make
// 157. Two swapped rows would still compile, so the order has to be checked against `RestRecord`
// by hand.
static_assert(CountRecords() == kRestNumRecords);

// The same index means different parameters for different owners, so `owner` and `param` in a row
// must be changed together. The gate is reached through its registration list, which gives null
// for an index out of range; the other two are subscripted directly.
FxParam* OwnerParam(RestFx* chain, Owner owner, int index) {
    switch (owner) {
    case Owner::kHum:
        return &chain->hum->param[index];
    case Owner::kGate:
        return FxParamListGet(&chain->gate->params, index);
    case Owner::kChain:
    default:
        return &chain->param[index];
    }
}

// A null result also tells `RestParamTableFill` to pass no user data.
FxUIParamCallback CallbackFor(Call call) {
    switch (call) {
    case Call::kLatency:
        return &OvRestC::LatencyParamCallback;
    case Call::kLearn:
        return &OvRestC::LearnParamCallback;
    case Call::kNone:
    default:
        return nullptr;
    }
}

/// "Floor L 1" and the like, in a block of its own from `MemAlloc`; null when out of memory.
char* GeneratedName(const char* prefix, int point) {
    char text[kFxUITextSize];
    const int len = std::snprintf(text, sizeof text, "%s%d", prefix, point);
    if (len < 0) {
        return nullptr;
    }
    // One more byte for the terminator: "Floor L 1" has 9 characters and takes 10 bytes.
    const size_t size = static_cast<size_t>(len) + 1;
    char* name = static_cast<char*>(MemAlloc(size));
    if (name) {
        std::memcpy(name, text, size);
    }
    return name;
}

} // namespace

bool RestParamTableFill(FxUIParam* records, RestFx* chain, OvRestC* container) {
    FxUIParam* rec = records;
    for (const Row& row : kRows) {
        const FxUIParamCallback callback = CallbackFor(row.call);
        void* userData = callback ? container : nullptr;
        // `rec` is never reset between rows, so groups and single rows land back to back in the
        // array.
        for (int point = 1; point <= row.count; ++point, ++rec) {
            // Point 1 drives `param` itself. With a stride of 4, "ThrScale 3" drives the first
            // threshold scale's index + 8, skipping the three other scale groups in each band; the
            // floor rows keep a stride of 1 and drive neighbouring parameters.
            FxParam* p = OwnerParam(chain, row.owner, row.param + (point - 1) * row.stride);
            // Must come before `FxUIParamInit`, because the record takes its range from the
            // parameter. The setters store the bounds only, so the parameter's current value is
            // not clamped here.
            if (row.narrowToQuibbetGain) {
                FxParamSetMin(p, kRestQuibbetGainMinDb);
                FxParamSetMax(p, kRestQuibbetGainMaxDb);
            }
            const char* name = row.name;
            if (row.count > 1) {
                name = GeneratedName(row.name, point);
                // Stops at the first failure and leaves the later records untouched. If "Floor L
                // 1" cannot be allocated, records 0 to 40 are filled and 41 onwards are not.
                if (!name) {
                    return false;
                }
            }
            FxUIParamInit(rec, name, FxUIParamKindOf(row.kind), row.flags, p, userData, callback);
        }
    }
    return true;
}
