#pragma once
/// The dynamics processor: a look-ahead downward expander. It measures the
/// level of a key signal in half-waves, maps it through a static curve
/// (threshold, ratio, circular soft knee, gain offset), smooths the gain that
/// gives with attack and release ballistics once per 1.5 ms detection period,
/// and applies it as a linear ramp to the main signal delayed by 0 to 5 ms.
/// The key is the main input itself, band-filtered, or held; listening
/// replaces the output with the key as the detector hears it. Switching the
/// effect or the listen mode on and off crossfades over 4 ms.
///
/// Latency: the look-ahead, 0 to 5 ms, while the effect is on; none while it
/// is off. One or two channels, the same number in and out.
///
/// Parameters change only through the `FxParam` hand-off; their callbacks run
/// on the audio thread inside `FxProcess`, which also cuts every call into
/// blocks of at most 1024 samples. Processing never allocates, locks or waits.

#include "blocks/EqObj.h"
#include "blocks/MultiDelay.h"
#include "blocks/RampGain.h"
#include "effect/InterpFx.h"
#include "stages/gate/DynComp.h"
#include "stages/gate/LevelDetector.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kDynCFxMaxChannels = 2;
inline constexpr size_t kDynCFxBlock = 1024; ///< samples: the longest stretch processed at once
inline constexpr float kDynDetectionMs = 1.5f;
inline constexpr double kDynMaxLookAheadMs = 5.0;
inline constexpr double kDynCrossfadeMs = 4.0;

/// The parameters in their registration order.
enum DynCFxParamIndex : int {
    kDynParamEnable = 0,
    kDynParamKnee = 1,          ///< dB, 0 to 24
    kDynParamThreshold = 2,     ///< dB, -72 to 0
    kDynParamRatio = 3,         ///< 1 to 50; the output falls this many dB per dB below the threshold
    kDynParamGain = 4,          ///< dB, -24 to 24, applied at every level
    kDynParamAttack = 5,        ///< ms, 0.1 to 1000: how fast the gain opens
    kDynParamRelease = 6,       ///< ms, 1 to 2000: how fast it closes
    kDynParamLookAhead = 7,     ///< ms, 0 to 5
    kDynParamPeakDetection = 8, ///< 0 measures the mean square, anything else the peak
    kDynParamSideChainMode = 9, ///< a `DynKeyMode`, 0 to 7
    kDynParamListen = 10,
    kDynParamSideChainType = 11, ///< an `EqType` code for the key filter; 12 passes the key unfiltered
    kDynParamSideChainFreq = 12, ///< Hz, 20 to 20000
    kDynParamSideChainQ = 13,    ///< 0.01 to 4: the key filter's q, octaves of bandwidth for the band types
    kDynNumParams = 14,
};

/// Where the key comes from, by the integer part of the side-chain mode.
enum DynKeyMode : int {
    kDynKeyDirect = 0,        ///< the main input
    kDynKeyFilteredFirst = 1, ///< 1 to 6: through the key filter
    kDynKeyExternalFirst = 4, ///< 4 to 6: side-chain inputs, when the effect has any
    kDynKeyHeld = 7,          ///< no detection: every update reuses the last level
};

/// The crossfade gains, in the order of the crossfade table.
enum DynCrossfadeGain : int {
    kDynGainFeed = 0,   ///< the input into the processing
    kDynGainWet = 1,    ///< the processed output
    kDynGainDry = 2,    ///< the input straight through
    kDynGainListen = 3, ///< the key
    kDynNumGains = 4,
};

class DynCFx : public InterpFx {
public:
    /// Check `complete` (or use `DynCFxCreate`): when an allocation failed the
    /// object has no parameters and must not process.
    DynCFx(float sampleRate, int numChannels);
    ~DynCFx() override;

    /// Ends a key filter change, clears the detector, the gains and the look-ahead.
    void classReset() override;
    /// The key filter's changes, the crossfade gains and the look-ahead's fades last one ramp.
    void rampLengthChanged() override;
    /// A switch crossfade: the faded input runs through `processCore`, and the
    /// crossfade gains mix it with the input and the key on the main outputs.
    void processInterp(float* const* in, float* const* out, size_t n) override;
    /// On: `processCore`, then the key over the outputs while listening. Off: a copy.
    void processSteady(float* const* in, float* const* out, size_t n) override;
    /// Detection, look-ahead and gain over n samples (at most 1024); the key
    /// lands in the listen buffers.
    virtual void processCore(float* const* in, float* const* out, size_t n);

    bool complete = false;       ///< every allocation of the construction succeeded
    bool expander = true;        ///< the ratio reaches the gain computer as its reciprocal
    bool enabled = false;        ///< committed at the end of a switch crossfade
    bool listening = false;      ///< committed at the end of a listen crossfade
    int32_t detectionPeriod = 1; ///< samples: 66 at 44100 Hz, 72 at 48000 Hz

    MemHandle<LevelDetector, LevelDetectorFree> detector;
    MemHandle<MultiDelay, MultiDelayFree> lookAhead;
    MemHandle<DynComp, DynCompFree> comp; ///< shares `detector`
    MemHandle<EqObj, EqObjFree> keyFilter;

    MemArray<float> listenBuffers[kDynCFxMaxChannels]; ///< the key as detected; 1024 samples each
    MemArray<float> dryBuffers[kDynCFxMaxChannels];    ///< crossfade scratch; 1024 samples each
    float* listenData[kDynCFxMaxChannels] = {};        ///< the listen buffers' samples
    float* dryData[kDynCFxMaxChannels] = {};           ///< the dry buffers' samples

    MemHandle<RampGain, RampGainFree> crossfade[kDynNumGains]; ///< by `DynCrossfadeGain`

    /// Registered in the order of `DynCFxParamIndex`.
    struct Params {
        FxParam enable;
        FxParam knee;
        FxParam threshold;
        FxParam ratio;
        FxParam gain;
        FxParam attack;
        FxParam release;
        FxParam lookAhead;
        FxParam peakDetection;
        FxParam sideChainMode;
        FxParam listen;
        FxParam sideChainType;
        FxParam sideChainFreq;
        FxParam sideChainQ;
    } param;
};

/// One or two channels; null for another count or when an allocation fails.
DynCFx* DynCFxCreate(float sampleRate, int numChannels);
/// Ignores null.
void DynCFxFree(DynCFx* fx);
/// The committed switch states.
bool DynCFxIsEnabled(const DynCFx* fx);
bool DynCFxIsListening(const DynCFx* fx);
