#pragma once
/// A multichannel biquad whose filter can change while it plays. A small change
/// glides: the coefficients are interpolated sample by sample. A large one (a
/// new type, a bypass, more than an octave, a Q or gain jump) crossfades from
/// the old filter to the new one, both running. Either lasts the interpolation
/// count in samples. Requests that arrive while a change runs wait as pending
/// and start at the first `EqObjProcess` after it has ended.
///
/// Not thread-safe: the owning stage sets and runs it on the audio thread.
/// Only creation allocates.

#include "blocks/Biquad.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

/// Filter types by code. Codes outside 0..11 design the identity.
enum EqType : int32_t {
    kEqLopass = 0,         ///< `BiquadLowpass`
    kEqLopass2Zero = 1,    ///< `BiquadLowpass2Zero`
    kEqHipass = 2,         ///< `BiquadHighpass`
    kEqPeaking = 3,        ///< `BiquadPeaking`, q as the bandwidth
    kEqNotch = 4,          ///< `BiquadNotch`, q as the bandwidth
    kEqBandpass = 5,       ///< `BiquadBandpass`, q as the bandwidth
    kEqLoShelf = 6,        ///< `BiquadShelf`, Q 0.707
    kEqHiShelf = 7,        ///< `BiquadShelf`, Q 0.707
    kEqVintageLoShelf = 8, ///< `BiquadVintageShelf` with q
    kEqVintageHiShelf = 9, ///< `BiquadVintageShelf` with q
    kEqResLoShelf = 10,    ///< `BiquadShelf`, Q = q for zeros and poles
    kEqResHiShelf = 11,    ///< `BiquadShelf`, Q = q for zeros and poles
};
inline constexpr int kEqNumTypes = 12;

struct EqTypeName {
    EqType type;
    const char* name;
};

/// The names of the types, in their stored order (code 1 has none).
inline constexpr EqTypeName kEqTypeNames[] = {
    {kEqPeaking, "P-metric"},       {kEqLoShelf, "Lo Shelf"},
    {kEqHiShelf, "Hi Shelf"},       {kEqVintageLoShelf, "Vint LS"},
    {kEqVintageHiShelf, "Vint HS"}, {kEqLopass, "Lopass"},
    {kEqHipass, "Hipass"},          {kEqNotch, "Notch"},
    {kEqBandpass, "Bandp"},         {kEqResLoShelf, "Res LS"},
    {kEqResHiShelf, "Res HS"},
};

/// The parameters of a filter; each type reads the fields it needs.
struct EqDesign {
    float sampleRate = 0.0f; ///< Hz
    float freq = 0.0f;       ///< Hz; the designs limit it to [0, sampleRate / 2]
    float q = 0.0f; ///< Q of the shelves; octaves of bandwidth for the peaking, notch and band-pass types
    float gainDb = 0.0f; ///< boost or cut of the peaking and shelf types
    float gain = 0.0f;   ///< linear, applied to the numerator of every design
};

/// The coefficients of `type` for `design`; the identity for a code outside 0..11.
BiquadCoefs EqTypeDesign(int type, const EqDesign& design);

/// Whether going from one design to another is too far to glide: both tuned
/// (freq non-zero) and more than an octave apart, or q changed by more than
/// 0.5, or the gain by more than 12 dB.
bool EqDesignsNeedCrossfade(const EqDesign& from, const EqDesign& to);

enum EqFlags : int32_t {
    kEqBypassRequested = 1, ///< the filter is going to, or is, the identity
    kEqBypassActive = 2,    ///< the identity is in effect
    kEqCrossfading = 4,     ///< the running change is a crossfade
};

/// Requests that wait for the running change to end.
struct EqPending {
    bool hasDesign = false;
    EqDesign design;
    bool hasType = false;
    int32_t type = 0;
    bool hasBypass = false;
    bool bypass = false;
};

struct EqObj {
    EqPending pending;
    int32_t flags = 0;      ///< `EqFlags`
    int32_t type = 0;       ///< in effect
    int32_t targetType = 0; ///< being changed to; equals `type` when idle
    int32_t numChannels = 0;
    EqDesign design;              ///< in effect
    EqDesign targetDesign;        ///< being changed to; equals `design` when idle
    BiquadCoefs coefs;            ///< in use
    BiquadCoefs coefs2;           ///< gliding: the per-sample increments; crossfading: the new filter
    BiquadCoefs targetCoefs;      ///< where a glide ends
    MemArray<BiquadState> stateA; ///< numChannels: the filter in use
    MemArray<BiquadState> stateB; ///< numChannels: the new filter during a crossfade
    float xfadePos = 0.0f;        ///< 0..1, the new filter's share
    float xfadeStep = 0.0f;       ///< 1 / interpCount
    size_t interpCount = 0;       ///< samples a change lasts; 0 makes every change immediate
    size_t remaining = 0;         ///< samples left in the running change; 0 when idle
};

/// All zero, the coefficients too (silence until a filter is set), with `type`
/// as the type in effect. Null when an allocation fails.
EqObj* EqObjCreate(int type, int numChannels);
/// The same on an object that the caller holds; false when an allocation
/// fails, with nothing left allocated.
bool EqObjInit(EqObj* eq, int type, int numChannels);
/// Releases the state arrays and the object. Ignores null.
void EqObjFree(EqObj* eq);
/// Releases only the state arrays, for an object set up with `EqObjInit`.
void EqObjFreeStates(EqObj* eq);

/// Sets the length of the changes that start after this call, in samples.
void EqObjSetInterpCount(EqObj* eq, size_t n);

/// Changes to `design` of `type`, or to the identity while a bypass is
/// requested. With `interp` and a non-zero interpolation count the change
/// glides or crossfades (`EqDesignsNeedCrossfade`, a type change or a bypass
/// crossfade); otherwise it takes effect at once, ending any running change.
/// Meant for an idle object (a call during a change is logged): the requests
/// below wait instead.
void EqObjSetFilter(EqObj* eq, const EqDesign& design, int type, bool interp);

/// Requests with `interp` wait as pending while a change runs (one of each
/// kind, the latest kept); otherwise they apply now through `EqObjSetFilter`
/// with the latest design and type, and replace a pending request of their kind.
void EqObjSetDesign(EqObj* eq, const EqDesign& design, bool interp);
void EqObjSetType(EqObj* eq, int type, bool interp);
/// On: the filter goes to the identity, and its bypass is in effect once it is
/// there. Off: the bypass ends as the request applies and the filter comes back
/// from the identity. A waiting request changes neither flag until it applies.
void EqObjSetBypass(EqObj* eq, bool on, bool interp);

/// Filters numChannels channels of n samples; in[c] may equal out[c]. First
/// starts the pending requests if no change runs. Returns whether a change is
/// still running.
bool EqObjProcess(EqObj* eq, const float* const* in, float* const* out, size_t n);

/// Ends a running change at its target, applies the pending requests at once
/// and clears the filter memories.
void EqObjReset(EqObj* eq);
/// As `EqObjReset`, keeping the filter memories.
void EqObjFinish(EqObj* eq);

bool EqObjIsBypassed(const EqObj* eq); ///< the identity is in effect
/// No change runs: idle, or one set but not yet processed (which a new request replaces).
bool EqObjIsIdle(const EqObj* eq);
int EqObjGetType(const EqObj* eq);               ///< the latest type, the running change's target
const EqDesign& EqObjGetDesign(const EqObj* eq); ///< the latest design, the running change's target
