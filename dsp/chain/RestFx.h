#pragma once
/// The restoration chain: the one effect that the restoration container
/// builds. Its stages run in a fixed order, each behind its own switch:
///
///   hum and buzz removal -> (spectrum analyser) -> click module: click
///   remover, crackle remover -> spectral noise reduction -> gate ->
///   output gain, or the monitor mix of what the stages removed.
///
/// Every switch is a 10 ms crossfade: its change callback posts a begin and an
/// end command, and the ramp flow runs between them. Gains glide over the same
/// 10 ms. The chain reports the look-ahead of its enabled stages as latency
/// (`ComputeLatency`); while the master switch is off the input reaches the
/// output through a delay of that latency.
///
/// Built on a host thread; everything else runs on the audio thread inside
/// `FxProcess`, except the accessors that the container's dispatcher calls
/// from the message thread (meters, event FIFOs, spectra, analyser flags),
/// which touch only words meant to be shared. Only construction allocates.

#include "blocks/EventFifo.h"
#include "blocks/MultiDelay.h"
#include "blocks/PeakMeter.h"
#include "blocks/RampGain.h"
#include "blocks/SpectData.h"
#include "effect/InterpFx.h"
#include "stages/analyser/SpectAnalyser.h"
#include "stages/click/ClickRemover.h"
#include "stages/crackle/CrackleRemover.h"
#include "stages/denoise/Denoise.h"
#include "stages/gate/RestGate.h"
#include "stages/hum/HumBuzz.h"
#include "support/Memory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr int kRestFxMaxChannels = 2;
inline constexpr double kRestFxRampMs = 10.0;          ///< every crossfade and gain glide
inline constexpr int kRestFxClickEventCapacity = 1600; ///< events per channel
inline constexpr int kRestFxGateEventCapacity = 5333;
inline constexpr float kRestFxSilentDb = -160.0f;     ///< level events of silence or a stage that is off
inline constexpr float kRestFxMeterFloorDb = -144.0f; ///< output meter reading of silence
inline constexpr int kRestFxFloorPoints = 31;
inline constexpr int kRestFxScaleBands = 11;

/// The chain's parameters in registration order, which is also the order in
/// which `FxProcess` hands on pending values.
enum RestFxParam : int {
    kRestEnable = 0,
    kRestGain,
    kRestMonGain,
    kRestTindralEnable,
    kRestTindralMon,
    kRestPellagoEnable,
    kRestPellagoMon,
    kRestPellagoGain,
    kRestPellagoMonGain,
    kRestClickEnable,
    kRestClickThresh,
    kRestClickTime,
    kRestCrackEnable,
    kRestCrackThresh,
    kRestOnsetBypass,
    kRestOnsetThresh,
    kRestSorvaneMon,
    kRestSorvaneEnable,
    kRestSorvaneGain,
    kRestSorvaneMonGain,
    kRestNoiseThresh,
    kRestNoiseAmount,
    kRestNoiseAttack,
    kRestNoiseAutoAttack,
    kRestNoiseRelease,
    kRestNoiseKnee,
    kRestNoiseLearn,
    kRestNoiseLearnTime,
    kRestFloorL,                                    ///< "Floor L 1" .. "Floor L 31"
    kRestFloorR = kRestFloorL + kRestFxFloorPoints, ///< "Floor R 1" .. "Floor R 31"
    /// For band n = 1..11 in turn: "AmtScale n", "ThrScale n", "AttScale n", "RelScale n".
    kRestScales = kRestFloorR + kRestFxFloorPoints,
    kRestQuibbetMon = kRestScales + 4 * kRestFxScaleBands,
    kRestQuibbetMonGain,
    kRestGateKnee,
    kRestGateLook,
    kRestBypassDelay, ///< the latency in samples, written by the container
    kRestNumParams,
};
static_assert(kRestNumParams == 139);

/// The four scale groups, in the order they interleave in the parameter list.
enum RestFxScaleKind : int { kScaleAmount = 0, kScaleThreshold = 1, kScaleAttack = 2, kScaleRelease = 3 };

/// Index of a scale parameter: band 0..10.
constexpr int RestFxScaleParam(RestFxScaleKind kind, int band) {
    return kRestScales + 4 * band + kind;
}

/// The chain's ramped gains, in declaration order.
enum RestFxGain : int {
    kModuleGain = 0, ///< "Pellago gain"
    kModuleMonGain,  ///< "Pellago mon gain"
    kNoiseGain,      ///< "Sorvane gain"
    kNoiseMonGain,   ///< "Sorvane mon gain"
    kGateMonGain,    ///< "Quibbet mon gain"
    kOutputGain,     ///< "Gain"
    kMonitorGain,    ///< "Mon gain"
    kMasterDry,
    kMasterWet,
    kHumDry,
    kHumWet,
    kModuleDry,
    kModuleWet,
    kClickDry,
    kClickWet,
    kCrackleDry,
    kCrackleWet,
    kNoiseWet, ///< this pair is declared wet first
    kNoiseDry,
    kClickMonFactor,
    kCrackleMonFactor,
    kNoiseMonFactor,
    kMonitorMix,
    kNormalMix,
    kRestNumGains,
};
static_assert(kRestNumGains == 24);

/// The switchable stages. The master switch bypasses the whole chain; the
/// others switch one stage each (click and crackle inside the click module).
enum RestFxStage : int {
    kStageMaster = 0,
    kStageHum,
    kStageModule,
    kStageClick,
    kStageCrackle,
    kStageNoise,
    kRestNumStages,
};

/// What one switch is and how far it has come.
struct StageSwitch {
    bool on = false;  ///< the flow runs the stage (the master: the chain)
    bool pre = false; ///< while it comes on the wet gain fades its input; going off, its output
};

/// Scratch signals, one per channel, each bufferLength samples.
enum RestFxBuffer : int {
    kHumRemovedBuf = 0,
    kClickRemovedBuf,
    kCrackleRemovedBuf,
    kNoiseRemovedBuf,
    kGateMonitorBuf,
    kWorkBuf,      ///< the working signal
    kDryBuf,       ///< the master dry path
    kStageDryBuf,  ///< a stage's dry copy; also the ramp flow's monitor sum
    kModuleDryBuf, ///< the click module's dry copy
    kRestNumBuffers,
};

class RestFx : public InterpFx {
public:
    /// One or two channels, as many outputs as inputs. Check `complete`, or use
    /// `RestFxCreate`.
    RestFx(float sampleRate, int numChannels);
    ~RestFx() override;

    void classReset() override;        ///< the chain's reset
    void rampLengthChanged() override; ///< every gain and delay fade takes the ramp length
    void processInterp(float* const* in, float* const* out, size_t n) override;
    void processSteady(float* const* in, float* const* out, size_t n) override;

    // Accessors for the container, by dispatcher opcode.
    /// 121: dB of each channel's peak since the last read (a mono chain gives
    /// both sides the same), -144 for silence; true when samples were
    /// processed since the last call.
    bool GetOutputMeter(float* left, float* right);
    void GetClickEvents(ClickEvent* out, int* inOutCount, int channel); ///< 124
    void GetGateEvents(ClickEvent* out, int* inOutCount, int channel);  ///< 125
    bool GetGateMeter(float* minDb, float* maxDb);                      ///< 122
    bool GetGateLevels(float* smallestDb, float* largestDb);            ///< 123
    SpectFormat GetNoiseStatus() const;                                 ///< 126
    bool GetNoiseSpectrum(int k, float* const* out);                    ///< 127 to 129: k = 0, 1, 2
    SpectFormat GetAnalyserInfo() const;                                ///< 130
    bool GetAnalyserSpectrum(float* const* out);                        ///< 131
    bool SetAnalyser(bool on, bool beforeHum);                          ///< 132; returns beforeHum

    /// Samples of latency for the stages given: click, crackle, the denoiser's
    /// block and hop, and a gate look-ahead of 0, 1, 2 or 5 ms (lookIndex 0..3).
    int ComputeLatency(bool click, bool crackle, bool noise, bool gate, int lookIndex) const;
    void SetLearnCallback(DenoiseLearnCallback callback, void* user);
    /// A learned floor point (0..30) in dB; -160 for a channel the denoiser lacks.
    float GetLearnedFloor(int channel, int index) const;

    /// While on, a click module that is off still delays its input by the
    /// latency of its enabled stages, so that the output stays where the
    /// reported latency says. The product that publishes the module's switch
    /// as its bypass turns this on.
    void SetDelayedModuleBypass(bool on);

    RampGain* Gain(RestFxGain g) const { return gains[g].get(); }
    float* const* Buffer(RestFxBuffer b) const { return buffers[b]; }
    float Value(RestFxParam p) const { return param[p].value; }
    bool StageOn(RestFxStage s) const { return stage[s].on; }

    bool complete = false; ///< every allocation of the construction succeeded
    int numChannels = 0;
    size_t bufferLength = 0; ///< samples: also the control block, so no flow call is longer
    int bypassMax = 0;       ///< the largest latency the chain can have, in samples

    StageSwitch stage[kRestNumStages];
    bool monitorOn = false;
    std::atomic<bool> analyserOn{false};
    std::atomic<bool> analyserBeforeHum{true};
    bool delayedModuleBypass = false;

    MemHandle<HumBuzz, HumBuzzFree> hum;
    MemHandle<SpectAnalyser, SpectAnalyserFree> analyser;
    MemHandle<ClickRemover, ClickRemoverFree> click;
    MemHandle<CrackleRemover, CrackleRemoverFree> crackle;
    MemHandle<Denoise, DenoiseFree> denoise;
    MemHandle<RestGate, RestGateFree> gate;
    MemHandle<EventFifo, EventFifoFree> clickEvents; ///< level, click, crackle and onset events
    MemHandle<EventFifo, EventFifoFree> gateEvents;
    MemHandle<MultiDelay, MultiDelayFree> bypassDelay; ///< carries the input while the master is off
    MemHandle<MultiDelay, MultiDelayFree> moduleDelay; ///< fed always; heard while the module is off
    MemHandle<PeakMeter, PeakMeterFree> outputMeter;
    MemHandle<PeakMeter, PeakMeterFree> inputMeter; ///< the click module's input
    MemHandle<RampGain, RampGainFree> gains[kRestNumGains];

    MemArray<float> bufferMemory;
    float* buffers[kRestNumBuffers][kRestFxMaxChannels] = {};

    FxParam param[kRestNumParams];
};

/// Null for a channel count other than 1 or 2, a rate the click remover
/// refuses, or when an allocation fails.
RestFx* RestFxCreate(float sampleRate, int numChannels);
void RestFxFree(RestFx* fx);

/// The registration data of one parameter.
struct RestFxParamRow {
    const char* name; ///< the name of the container record that drives it
    float min;
    float max;
    float def;
};
/// The range and default of a parameter; "Bypass delay" reaches bypassMax.
RestFxParamRow RestFxGetParamRow(int index);
