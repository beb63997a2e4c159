#pragma once
/// The band limiter: a steep high-pass and a steep low-pass, each switchable,
/// from the elliptic tables (10th order, 0.1 dB ripple, 90 dB stopband above
/// the lowest cutoffs). Cutoffs snap to the nearest semitone grid point; a
/// change crossfades from the old filter to the new one.
///
/// `BandLimitRemoved` gives what the limiter takes away, for monitoring: below
/// the high-pass cutoff a low-pass at that cutoff, above the low-pass cutoff a
/// high-pass at that cutoff, each faded in and out by its own enable gain.
///
/// Audio thread only, apart from creation and freeing; only creation allocates
/// (the first creation in a process also designs the tables).

#include "blocks/IirXfadeSet.h"
#include "blocks/RampGain.h"
#include "stages/hum/FilterDesigns.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr double kBandLimitXfadeMs = 10.0;
inline constexpr uint64_t kBandLimitEnableRamp = 128; ///< samples, the removed part's enable gains
inline constexpr size_t kBandLimitPiece = 512;        ///< samples, the removed part's pieces
inline constexpr int kBandLimitMaxChannels = 2;

/// One steep filter of the limiter, in its own filter set.
struct SteepFilter {
    float cutoff = 0.0f; ///< Hz
    int32_t index = -1;  ///< grid point; -1 until a cutoff is set
    bool enabled = false;
    MemHandle<IirXfadeSet, IirXfadeSetFree> set;
};

struct BandLimit {
    float sampleRate = 0.0f;
    int32_t numChannels = 0;
    const FilterCoefTable* table = nullptr; ///< elliptic
    SteepFilter lowPass;
    SteepFilter highPass;
};

/// Null when an allocation fails or the channel count is not 1 or 2.
BandLimit* BandLimitInit(int numChannels, float sampleRate);
void BandLimitFree(BandLimit* limit);
/// A cutoff that maps to the grid point in use changes nothing audible.
void BandLimitSetLowPass(BandLimit* limit, float hz, bool crossfade);
void BandLimitSetHighPass(BandLimit* limit, float hz, bool crossfade);
void BandLimitEnableLowPass(BandLimit* limit, bool on, bool crossfade);
void BandLimitEnableHighPass(BandLimit* limit, bool on, bool crossfade);
/// High-pass, then low-pass; a copy while both pass through. in[c] may equal out[c].
void BandLimitProcess(BandLimit* limit, const float* const* in, float* const* out, size_t n);
/// Clears the filter memories.
void BandLimitReset(BandLimit* limit);

/// One part of what the limiter removes: a filter set and the gain that fades it.
struct RemovedPart {
    int32_t index = -1; ///< grid point; -1 until a cutoff is set
    bool enabled = false;
    MemHandle<IirXfadeSet, IirXfadeSetFree> set;
    MemHandle<RampGain, RampGainFree> gain; ///< 1 while enabled, 0 while not
};

struct BandLimitRemoved {
    float sampleRate = 0.0f;
    int32_t numChannels = 0;
    const FilterCoefTable* table = nullptr; ///< elliptic
    RemovedPart belowHighPass;              ///< a low-pass at the high-pass cutoff
    RemovedPart aboveLowPass;               ///< a high-pass at the low-pass cutoff
    MemArray<float> scratchMemory;
    float* scratch[kBandLimitMaxChannels] = {};
};

/// Null when an allocation fails or the channel count is not 1 or 2.
BandLimitRemoved* BandLimitRemovedInit(int numChannels, float sampleRate);
void BandLimitRemovedFree(BandLimitRemoved* removed);
/// The limiter's low-pass cutoff: where the part above it starts.
void BandLimitRemovedSetLowPass(BandLimitRemoved* removed, float hz, bool crossfade);
/// The limiter's high-pass cutoff: where the part below it ends.
void BandLimitRemovedSetHighPass(BandLimitRemoved* removed, float hz, bool crossfade);
/// On loads the part's filter and fades its gain in; off only fades the gain out.
void BandLimitRemovedEnableLowPass(BandLimitRemoved* removed, bool on, bool crossfade);
void BandLimitRemovedEnableHighPass(BandLimitRemoved* removed, bool on, bool crossfade);
/// out = both parts of in, each times its gain. in[c] may equal out[c].
void BandLimitRemovedProcess(BandLimitRemoved* removed, const float* const* in, float* const* out, size_t n);
/// Clears the filter memories.
void BandLimitRemovedReset(BandLimitRemoved* removed);
