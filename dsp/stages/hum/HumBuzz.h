#pragma once
/// The hum and buzz stage, first in the restoration chain. It takes mains hum
/// and buzz out of the signal in three steps, then applies an output gain:
///
///  1. a band limiter: a steep high-pass and a steep low-pass, each switchable;
///  2. notches on the first 1 to 10 harmonics of a hum fundamental;
///  3. a comb on every harmonic of a buzz fundamental (`DeBuzzFx`).
///
/// Outputs 0 to N-1 carry the result. In monitor mode outputs N to 2N-1 carry
/// what the three steps removed, times the monitor gain (the hum part with its
/// sign turned, as the band-pass bank gives it); otherwise they are silent.
///
/// Every change glides or crossfades over 10 ms once the stage runs. All
/// parameters arrive through the pending hand-off (or, for the monitor, the
/// chain's immediate set) and act on the audio thread inside `FxProcess`,
/// which cuts the audio into pieces that end on multiples of 512 samples.
/// No latency. Only creation allocates; the first creation in a process also
/// designs the steep filters.

#include "blocks/RampGain.h"
#include "effect/InterpFx.h"
#include "stages/hum/BandLimit.h"
#include "stages/hum/DeBuzzFx.h"
#include "stages/hum/HumBank.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kHumBuzzControlBlock = 512; ///< samples
inline constexpr double kHumBuzzRampMs = 10.0;

/// The parameters, in registration order.
enum HumBuzzParam : int {
    kHumBuzzMonitor = 0,        ///< 0 or 1
    kHumBuzzHumEnable = 1,      ///< 0 or 1
    kHumBuzzGain = 2,           ///< dB, -12 to 12
    kHumBuzzMonitorGain = 3,    ///< dB, -12 to 12
    kHumBuzzHumFreq = 4,        ///< Hz, 20 to 200
    kHumBuzzHumHarmonics = 5,   ///< 1 to 10, truncated
    kHumBuzzHumWidth = 6,       ///< octaves, 0.05 to 0.2
    kHumBuzzBuzzEnable = 7,     ///< 0 or 1
    kHumBuzzBuzzFreq = 8,       ///< Hz, 20 to 200
    kHumBuzzBuzzWidth = 9,      ///< Hz, 10 to 100
    kHumBuzzLowPassFreq = 10,   ///< Hz, 20 to 20000
    kHumBuzzLowPassEnable = 11, ///< 0 or 1
    kHumBuzzHighPassFreq = 12,  ///< Hz, 20 to 20000
    kHumBuzzHighPassEnable = 13,
    kHumBuzzNumParams = 14,
};

/// The ramped gains.
enum HumBuzzGain : int {
    kHumBuzzMainGain = 0,
    kHumBuzzMonitorGainRamp = 1,
    kHumBuzzBandLimitFeed = 2, ///< into the removed part while the monitor fades in
    kHumBuzzHumFeed = 3,       ///< into the hum extractor while the monitor fades in
    kHumBuzzBuzzFeed = 4,      ///< into the buzz extractor while the monitor fades in
    kHumBuzzMonitorSwitch = 5, ///< fades the monitor outputs out
    kHumBuzzNumGains = 6,
};

inline constexpr int kHumBuzzMaxChannels = 2;

class HumBuzz : public InterpFx {
public:
    /// N = 1 or 2 main channels. Check `IsComplete` (or use `HumBuzzCreate`).
    HumBuzz(float sampleRate, int numChannels);
    ~HumBuzz() override;

    /// Every allocation of the constructor succeeded.
    bool IsComplete() const;

    void classReset() override;
    void rampLengthChanged() override;
    void processInterp(float* const* in, float* const* out, size_t n) override;
    void processSteady(float* const* in, float* const* out, size_t n) override;

    int NumChannels() const { return numIn; }
    RampGain* Gain(HumBuzzGain g) { return gains[g].get(); }

    bool monitor = false;                         ///< committed
    MemHandle<HumBank, HumBankFree> humRemover;   ///< notches
    MemHandle<HumBank, HumBankFree> humExtractor; ///< band-passes
    MemHandle<DeBuzzFx, DeBuzzFxFree> buzzRemover;
    MemHandle<DeBuzzFx, DeBuzzFxFree> buzzExtractor;
    MemHandle<BandLimit, BandLimitFree> bandLimit;
    MemHandle<BandLimitRemoved, BandLimitRemovedFree> bandLimitRemoved;
    MemHandle<RampGain, RampGainFree> gains[kHumBuzzNumGains];

    /// Per channel, 512 samples each.
    struct Scratch {
        MemArray<float> memory;
        float* main[kHumBuzzMaxChannels] = {};      ///< A: the signal being repaired
        float* extracted[kHumBuzzMaxChannels] = {}; ///< B: one extractor's output
        float* removed[kHumBuzzMaxChannels] = {};   ///< C: the monitor sum
    } scratch;

    FxParam param[kHumBuzzNumParams];
};

/// Null when an allocation fails or N is not 1 or 2.
HumBuzz* HumBuzzCreate(float sampleRate, int numChannels);
void HumBuzzFree(HumBuzz* fx);
