#pragma once
/// The gain computer of the dynamics processor. Once per detection period it
/// reads the level detector, maps the level through the static curve, smooths
/// the gain that gives with attack and release ballistics, and ramps the
/// output gain linearly to the smoothed gain over the next period. The gate's
/// form also ramps a monitor gain of 1 - gain, so that the main and monitor
/// outputs add up to the input, and reports what it does as display events.
///
/// Each update happens before the period it ends is applied: the samples of
/// a period ramp towards the gain computed from that same period's level. The
/// first update after a reset comes before any sample is applied.
///
/// Audio thread only, apart from the gain-range read-out, which another
/// thread may take and reset without a lock. Nothing allocates after creation;
/// logarithms and powers run once per detection period.

#include "blocks/EventFifo.h"
#include "blocks/RampGain.h"
#include "stages/gate/DynCurve.h"
#include "stages/gate/LevelDetector.h"
#include "support/Memory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

inline constexpr float kDynSmoothing = 0.85f; ///< share of a step covered after one attack or release time
inline constexpr float kDynChangeFloorDb = -144.0f; ///< the deepest gain change
inline constexpr int kDynEventsEvery = 4;           ///< detection updates per gate event pair
inline constexpr float kDynNoEventLevelDb =
    -160.0f; ///< an off gate's level, and where a pair's largest starts
/// Where the smallest gain of an event pair starts: above any gain, so that a
/// gain offset above 0 dB is reported as it is.
inline constexpr float kDynNoEventGain = std::numeric_limits<float>::infinity();
inline constexpr float kDynSmallestGainReset = 1.0f; ///< the gain range after a read-out
inline constexpr float kDynLargestGainReset = 1e-10f;

struct DynComp {
    float sampleRate = 0.0f;
    int32_t numChannels = 0;
    int32_t detectionPeriod = 1; ///< samples between updates

    /// The settings as stored; the curve is rebuilt from them on every change.
    struct Settings {
        float gainDb = 0.0f; ///< offset of the whole curve
        float thresholdDb = 0.0f;
        float ratio = 1.0f; ///< slope of the upper over the lower segment; an expander's is below 1
        float attackMs = 20.0f;
        float releaseMs = 80.0f;
        float kneeDb = 0.0f;
    } settings;
    DynCurve curve;

    MemHandle<RampGain, RampGainFree> outputGain;  ///< ramps over one detection period
    MemHandle<RampGain, RampGainFree> monitorGain; ///< 1 - output gain, for the gate's monitor outputs

    LevelDetector* detector = nullptr;                         ///< shared or owned
    MemHandle<LevelDetector, LevelDetectorFree> ownedDetector; ///< null when the detector is shared

    float lastLevel = kLevelFloorDb; ///< dB
    float lastChange = 0.0f;         ///< dB, at least -144
    float targetGain = 1.0f;         ///< linear, before smoothing
    float smoothedGain = 1.0f;       ///< linear
    uint64_t countdown = 0;          ///< samples until the next update

    struct Ballistics {
        float attackCoef = 1.0f;  ///< while an expander opens (its gain rises), or a compressor's gain falls
        float releaseCoef = 1.0f; ///< while the gain moves the other way
        float smoothing = kDynSmoothing;
    } ballistics;

    /// The smoothed gain over the curve's normaliser, since the last read-out;
    /// shared with the reading thread.
    struct GainRange {
        std::atomic<float> smallest{kDynSmallestGainReset};
        std::atomic<float> largest{kDynLargestGainReset};
        std::atomic<uint64_t> applied{0}; ///< samples
    } range;

    /// The gate's display events: one pair every `every` updates.
    struct GateEvents {
        EventFifo* fifo = nullptr; ///< not owned; null sends none
        int32_t updates = 0;       ///< since the last pair
        int32_t every = kDynEventsEvery;
        float minGain = kDynNoEventGain;     ///< smallest smoothed gain since the last pair
        float maxLevel = kDynNoEventLevelDb; ///< largest detector level since the last pair, dB
    } events;
};

/// Sets up a zeroed computer for `numChannels` channels (1 to 8) that updates
/// every `periodMs` milliseconds (at least every sample). With a null
/// `detector` it makes and owns one of its own; a given one is shared and not
/// freed with it. False when an allocation fails.
bool DynCompInit(DynComp* dc, float sampleRate, int numChannels, float periodMs, LevelDetector* detector);
/// The same in memory of its own; null when an allocation fails.
DynComp* DynCompCreate(float sampleRate, int numChannels, float periodMs, LevelDetector* detector);
/// Frees the gains and an owned detector with the computer. Ignores null.
void DynCompFree(DynComp* dc);
/// Clears the detector, the gain range and the event count; the gain returns
/// to 1 with no ramp running, and the next apply updates first.
void DynCompReset(DynComp* dc);

/// Each stores its setting and rebuilds the curve.
void DynCompSetThreshold(DynComp* dc, float dB);
void DynCompSetRatio(DynComp* dc, float ratio);
void DynCompSetGain(DynComp* dc, float dB);
void DynCompSetKnee(DynComp* dc, float dB);
void DynCompRebuildCurve(DynComp* dc);
/// After one attack (release) time the smoothed gain has covered 85 % of a
/// step; a time of 0 holds the gain.
void DynCompSetAttack(DynComp* dc, float ms);
void DynCompSetRelease(DynComp* dc, float ms);

/// One update from a level in dB: the curve, the ballistics, the range, and a
/// new ramp of the output gain.
void DynCompUpdateGain(DynComp* dc, float levelDb);

/// Samples to process before the next update: at most `remaining`.
size_t DynCompNextChunk(const DynComp* dc, size_t remaining);
/// Applies the gain in place to numChannels channels, updating on the way.
void DynCompApply(DynComp* dc, float* const* io, size_t n);
/// The gate's form: out[0..N-1] = in x gain, out[N..2N-1] = in x (1 - gain),
/// with its display events. `in` must not be one of the outputs.
void DynCompApplyWithEvents(DynComp* dc, const float* const* in, float* const* out, size_t n);

/// Read-out for another thread: the smallest and largest normalised gain in
/// dB since the last take, written only when samples were applied since then
/// (the result). Resets the range either way.
bool DynCompTakeGainRange(DynComp* dc, float* smallestDb, float* largestDb);
void DynCompSetEventFifo(DynComp* dc, EventFifo* fifo);
