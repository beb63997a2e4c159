/*
 * Runs one biquad design over several channels and moves gradually from one design to the next.
 * Requests end up in EqObjSetFilter, which computes the new coefficients and either installs them
 * at once or arms a glide or a crossfade. EqObjProcess then works through the remaining count,
 * over several calls if need be, and CommitChange makes the target current. The type, design and
 * coefs fields describe what is in effect, the target fields what is coming. Requests made midway
 * are parked in pending until a later process call finds the object idle.
 */
#include "blocks/EqObj.h"

#include "support/OvLog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

constexpr float kButterworthQ = 0.70710677f;
constexpr float kMaxGlideRatio = 2.0f; ///< of the two frequencies, larger over smaller
constexpr float kMaxGlideQStep = 0.5f;
constexpr float kMaxGlideGainStepDb = 12.0f;

using EqDesignFn = void (*)(BiquadCoefs* out, const EqDesign& d);

struct EqTypeEntry {
    EqType type;
    EqDesignFn design;
};

// Indexed directly by type code, so the order of the rows matters. Each lambda captures nothing
// and so converts to a plain function pointer; it passes on only the fields its design takes, the
// low-pass for example neither q nor gainDb.
constexpr EqTypeEntry kTypeDesigns[] = {
    {kEqLopass, [](BiquadCoefs* c, const EqDesign& d) { BiquadLowpass(c, d.sampleRate, d.freq, d.gain); }},
    {kEqLopass2Zero,
     [](BiquadCoefs* c, const EqDesign& d) { BiquadLowpass2Zero(c, d.sampleRate, d.freq, d.gain); }},
    {kEqHipass, [](BiquadCoefs* c, const EqDesign& d) { BiquadHighpass(c, d.sampleRate, d.freq, d.gain); }},
    {kEqPeaking, [](BiquadCoefs* c,
                    const EqDesign& d) { BiquadPeaking(c, d.sampleRate, d.freq, d.q, d.gainDb, d.gain); }},
    {kEqNotch, [](BiquadCoefs* c, const EqDesign& d) { BiquadNotch(c, d.sampleRate, d.freq, d.q, d.gain); }},
    {kEqBandpass,
     [](BiquadCoefs* c, const EqDesign& d) { BiquadBandpass(c, d.sampleRate, d.freq, d.q, d.gain); }},
    {kEqLoShelf,
     [](BiquadCoefs* c, const EqDesign& d) {
         BiquadShelf(c, d.sampleRate, d.freq, d.gainDb, kButterworthQ, kButterworthQ, d.gain, kShelfLow);
     }},
    {kEqHiShelf,
     [](BiquadCoefs* c, const EqDesign& d) {
         BiquadShelf(c, d.sampleRate, d.freq, d.gainDb, kButterworthQ, kButterworthQ, d.gain, kShelfHigh);
     }},
    {kEqVintageLoShelf,
     [](BiquadCoefs* c, const EqDesign& d) {
         BiquadVintageShelf(c, d.sampleRate, d.freq, d.gainDb, d.q, d.gain, kShelfLow);
     }},
    {kEqVintageHiShelf,
     [](BiquadCoefs* c, const EqDesign& d) {
         BiquadVintageShelf(c, d.sampleRate, d.freq, d.gainDb, d.q, d.gain, kShelfHigh);
     }},
    {kEqResLoShelf,
     [](BiquadCoefs* c, const EqDesign& d) {
         BiquadShelf(c, d.sampleRate, d.freq, d.gainDb, d.q, d.q, d.gain, kShelfLow);
     }},
    {kEqResHiShelf,
     [](BiquadCoefs* c, const EqDesign& d) {
         BiquadShelf(c, d.sampleRate, d.freq, d.gainDb, d.q, d.q, d.gain, kShelfHigh);
     }},
};

constexpr bool TableIsInCodeOrder() {
    for (int i = 0; i < kEqNumTypes; ++i) {
        if (kTypeDesigns[i].type != i) {
            return false;
        }
    }
    return true;
}
// A missing, extra or misplaced row stops the build. The size is compared first, so the loop does
// not index past the end of a short table.
static_assert(std::size(kTypeDesigns) == kEqNumTypes && TableIsInCodeOrder());

/// A change has started and run for at least one sample.
bool ChangeUnderWay(const EqObj* eq) {
    return eq->remaining != 0 && eq->remaining != eq->interpCount;
}

// The count must not be zero; EqObjSetFilter calls this only with a positive interpCount. Going
// from b0 = 1 to b0 = 2 over 4 samples gives a step of 0.25.
BiquadCoefs GlideStep(const BiquadCoefs& from, const BiquadCoefs& to, size_t count) {
    const auto n = static_cast<double>(count);
    return {(to.b0 - from.b0) / n, (to.b1 - from.b1) / n, (to.b2 - from.b2) / n, (to.a1 - from.a1) / n,
            (to.a2 - from.a2) / n};
}

void Advance(BiquadCoefs& c, const BiquadCoefs& step) {
    c.b0 += step.b0;
    c.b1 += step.b1;
    c.b2 += step.b2;
    c.a1 += step.a1;
    c.a2 += step.a2;
}

/// Every channel walks the same coefficient path, stepping before each sample.
void Glide(EqObj* eq, const float* const* in, float* const* out, size_t offset, size_t len) {
    // Each channel starts from the same stored coefficients, so eq->coefs may be written back only
    // after the last one. With b0 going from 1 to 2 in 4 samples, the samples use 1.25, 1.5, 1.75
    // and 2: the last one already runs at the target. The write-back lets a glide continue in the
    // next block.
    BiquadCoefs reached = eq->coefs;
    for (size_t ch = 0; ch < eq->stateA.size(); ++ch) {
        const float* x = in[ch] + offset;
        float* y = out[ch] + offset;
        BiquadCoefs c = eq->coefs;
        BiquadState s = eq->stateA[ch];
        for (size_t i = 0; i < len; ++i) {
            Advance(c, eq->coefs2);
            y[i] = BiquadTick(x[i], c, s);
        }
        eq->stateA[ch] = s;
        reached = c;
    }
    eq->coefs = reached;
}

/// Both filters run on the input; the first sample is the old filter's alone.
void Crossfade(EqObj* eq, const float* const* in, float* const* out, size_t offset, size_t len) {
    // As in a glide, the shared position is stored only after every channel has used it. With an
    // interpCount of 4 the new filter's share is 0, 0.25, 0.5 and 0.75, and the full share comes
    // with the commit.
    float reached = eq->xfadePos;
    for (size_t ch = 0; ch < eq->stateA.size(); ++ch) {
        const float* x = in[ch] + offset;
        float* y = out[ch] + offset;
        BiquadState olderState = eq->stateA[ch];
        BiquadState newerState = eq->stateB[ch];
        float pos = eq->xfadePos;
        for (size_t i = 0; i < len; ++i) {
            const float older = BiquadTick(x[i], eq->coefs, olderState);
            const float newer = BiquadTick(x[i], eq->coefs2, newerState);
            y[i] = (1.0f - pos) * older + pos * newer;
            pos += eq->xfadeStep;
        }
        eq->stateA[ch] = olderState;
        eq->stateB[ch] = newerState;
        reached = pos;
    }
    eq->xfadePos = reached;
}

// After a crossfade the new filter's memories must move along with its coefficients, hence the
// swap; the old memories left in stateB are cleared when the next crossfade is armed. After a
// glide the exact target is copied, which removes the rounding gathered by repeated addition.
void CommitChange(EqObj* eq) {
    if (eq->flags & kEqCrossfading) {
        eq->coefs = eq->coefs2;
        std::swap(eq->stateA, eq->stateB);
        eq->flags &= ~kEqCrossfading;
    } else {
        eq->coefs = eq->targetCoefs;
    }
    eq->type = eq->targetType;
    eq->design = eq->targetDesign;
    if (eq->flags & kEqBypassRequested) {
        eq->flags |= kEqBypassActive;
    }
}

// With interp, the requests merge into one change: the first arms it, and as no sample has run
// yet, each later one replaces it while building on the target fields already set. The old coefs
// stay the starting point throughout.
void ApplyPending(EqObj* eq, bool interp) {
    EqPending& p = eq->pending;
    if (p.hasDesign) {
        EqObjSetDesign(eq, p.design, interp);
    }
    if (p.hasType) {
        EqObjSetType(eq, p.type, interp);
    }
    if (p.hasBypass) {
        EqObjSetBypass(eq, p.bypass, interp);
    }
}

// Committing early jumps straight to the target, whether or not the change has processed a sample.
// The pending requests follow without interpolation, so no change is left running.
void EndChange(EqObj* eq) {
    if (eq->remaining != 0) {
        eq->remaining = 0;
        CommitChange(eq);
    }
    ApplyPending(eq, false);
}

} // namespace

BiquadCoefs EqTypeDesign(int type, const EqDesign& design) {
    if (type < 0 || type >= kEqNumTypes) {
        return kBiquadIdentity;
    }
    BiquadCoefs c;
    kTypeDesigns[type].design(&c, design);
    return c;
}

bool EqDesignsNeedCrossfade(const EqDesign& from, const EqDesign& to) {
    // A frequency of 0 counts as untuned and skips the Q and gain tests as well; returning here
    // also keeps a zero out of the division below. The limits are strict: 1000 to 2000 Hz is a
    // ratio of exactly 2 and still glides, 2001 Hz crossfades.
    const bool bothTuned = from.freq != 0.0f && to.freq != 0.0f;
    if (!bothTuned) {
        return false;
    }
    const bool farApart = std::max(from.freq, to.freq) / std::min(from.freq, to.freq) > kMaxGlideRatio;
    const bool qJump = std::abs(to.q - from.q) > kMaxGlideQStep;
    const bool gainJump = std::abs(to.gainDb - from.gainDb) > kMaxGlideGainStepDb;
    return farApart || qJump || gainJump;
}

EqObj* EqObjCreate(int type, int numChannels) {
    EqObj* eq = MemNew<EqObj>();
    if (eq && !EqObjInit(eq, type, numChannels)) {
        MemDelete(eq);
        return nullptr;
    }
    return eq;
}

// Everything is reset first, interpCount included, so changes are immediate until
// EqObjSetInterpCount is called. The arrays are replaced as well, so this is not a way to reset a
// filter in use.
bool EqObjInit(EqObj* eq, int type, int numChannels) {
    *eq = EqObj{};
    const auto channels = static_cast<size_t>(std::max(numChannels, 0));
    eq->type = eq->targetType = type;
    eq->numChannels = static_cast<int32_t>(channels);
    eq->stateA = MemArray<BiquadState>(channels);
    eq->stateB = MemArray<BiquadState>(channels);
    // Comparing sizes instead of testing for null lets an object with zero channels succeed; a
    // negative count has become zero above.
    if (eq->stateA.size() != channels || eq->stateB.size() != channels) {
        EqObjFreeStates(eq);
        return false;
    }
    return true;
}

void EqObjFree(EqObj* eq) {
    MemDelete(eq);
}

void EqObjFreeStates(EqObj* eq) {
    eq->stateA.release();
    eq->stateB.release();
}

void EqObjSetInterpCount(EqObj* eq, size_t n) {
    eq->interpCount = n;
}

void EqObjSetFilter(EqObj* eq, const EqDesign& design, int type, bool interp) {
    if (ChangeUnderWay(eq) && OvLogGetLevel() >= kOvLogDebug) {
        OvLogDebug("EqObjInterp", "unexpected interpCount %d", static_cast<int>(eq->remaining));
    }
    const bool bypassRequested = (eq->flags & kEqBypassRequested) != 0;
    // The comparison is with the type and design in effect, not with the targets, because a change
    // not yet begun is replaced and the sound still comes from the old filter. When a bypass is
    // switched off its flag is already cleared here, so an unchanged type and design glide back
    // from the identity held in coefs.
    const bool crossfade = type != eq->type || bypassRequested || EqDesignsNeedCrossfade(eq->design, design);
    const BiquadCoefs next = bypassRequested ? kBiquadIdentity : EqTypeDesign(type, design);
    eq->targetType = type;
    eq->targetDesign = design;

    if (interp && eq->interpCount > 0) {
        eq->remaining = eq->interpCount;
        if (crossfade) {
            eq->coefs2 = next;
            eq->xfadePos = 0.0f;
            eq->xfadeStep = 1.0f / static_cast<float>(eq->interpCount);
            // The new filter starts from empty memories; without this it would run on what an
            // earlier swap left behind.
            eq->stateB.clear();
            eq->flags |= kEqCrossfading;
        } else {
            eq->targetCoefs = next;
            eq->coefs2 = GlideStep(eq->coefs, next, eq->interpCount);
            // The flag may still be set by a crossfade that was armed but not started; left on, it
            // would make the increments in coefs2 run as a filter.
            eq->flags &= ~kEqCrossfading;
        }
        return;
    }
    // At once. A running change is dropped: it would otherwise go on and end
    // on its own, older, target.
    eq->remaining = 0;
    eq->flags &= ~kEqCrossfading;
    eq->coefs = next;
    // No commit follows an immediate change, so the bypass flag, type and design are brought up to
    // date here.
    if (bypassRequested) {
        eq->flags |= kEqBypassActive;
    }
    eq->type = type;
    eq->design = design;
}

void EqObjSetDesign(EqObj* eq, const EqDesign& design, bool interp) {
    if (interp && ChangeUnderWay(eq)) {
        eq->pending.design = design;
        eq->pending.hasDesign = true;
        return;
    }
    eq->pending.hasDesign = false;
    // Passing the target type rather than the one in effect keeps an earlier type request whose
    // change is armed or has just been cut short.
    EqObjSetFilter(eq, design, eq->targetType, interp);
}

void EqObjSetType(EqObj* eq, int type, bool interp) {
    if (interp && ChangeUnderWay(eq)) {
        eq->pending.type = type;
        eq->pending.hasType = true;
        return;
    }
    eq->pending.hasType = false;
    EqObjSetFilter(eq, eq->targetDesign, type, interp);
}

void EqObjSetBypass(EqObj* eq, bool on, bool interp) {
    if (interp && ChangeUnderWay(eq)) {
        eq->pending.bypass = on;
        eq->pending.hasBypass = true;
        return;
    }
    eq->pending.hasBypass = false;
    // The flags change only now that the request applies: set while it waited,
    // the running change would put the bypass in effect on a filter that is
    // not the identity.
    if (on) {
        eq->flags |= kEqBypassRequested;
    } else {
        eq->flags &= ~(kEqBypassRequested | kEqBypassActive);
    }
    EqObjSetFilter(eq, eq->targetDesign, eq->targetType, interp);
}

bool EqObjProcess(EqObj* eq, const float* const* in, float* const* out, size_t n) {
    if (EqObjIsIdle(eq)) {
        ApplyPending(eq, true);
    }
    size_t done = 0;
    // A block is split where a change ends. With n = 512 and 200 samples remaining, the first 200
    // glide or crossfade, the change commits, and the last 312 take the fixed path. Requests still
    // pending are not started in that remainder but at the next call.
    while (done < n) {
        if (eq->remaining == 0) {
            for (size_t ch = 0; ch < eq->stateA.size(); ++ch) {
                BiquadProcess(in[ch] + done, out[ch] + done, n - done, eq->coefs, eq->stateA[ch]);
            }
            break;
        }
        const size_t len = std::min(eq->remaining, n - done);
        if (eq->flags & kEqCrossfading) {
            Crossfade(eq, in, out, done, len);
        } else {
            Glide(eq, in, out, done, len);
        }
        eq->remaining -= len;
        done += len;
        if (eq->remaining == 0) {
            CommitChange(eq);
        }
    }
    return eq->remaining != 0;
}

void EqObjReset(EqObj* eq) {
    EndChange(eq);
    eq->stateA.clear();
    eq->stateB.clear();
}

void EqObjFinish(EqObj* eq) {
    EndChange(eq);
}

bool EqObjIsBypassed(const EqObj* eq) {
    return (eq->flags & kEqBypassActive) != 0;
}

bool EqObjIsIdle(const EqObj* eq) {
    return !ChangeUnderWay(eq);
}

int EqObjGetType(const EqObj* eq) {
    return eq->targetType;
}

const EqDesign& EqObjGetDesign(const EqObj* eq) {
    return eq->targetDesign;
}
