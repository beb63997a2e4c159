/*
 * Runs audio through a hum stage, a click module (click, then crackle remover), a denoiser and a
 * gate, and crossfades the whole chain and its switched stages on and off. Parameter callbacks
 * either set a stage directly or post a begin and an end command: the first starts the gain ramps
 * that processInterp mixes with, the second settles the flags that processSteady goes by. Both
 * flows work on shared scratch buffers one control block long, with delay lines standing in for
 * what is switched off. They can also replace the output with what the stages removed. Events,
 * meters and spectra are picked up through the accessors.
 */
#include "chain/RestFx.h"

#include "support/Buffers.h"
#include "support/ChoiceTables.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- the parameter table

/// Registration data in registration order; the groups are generated.
constexpr RestFxParamRow kMainParams[kRestFloorL] = {
    {"Enable", 0.0f, 1.0f, 1.0f},
    {"Gain", -12.0f, 12.0f, 0.0f},
    {"Mon gain", -12.0f, 12.0f, 0.0f},
    {"Tindral Enable", 0.0f, 1.0f, 0.0f},
    {"Tindral mon", 0.0f, 1.0f, 0.0f},
    {"Pellago Enable", 0.0f, 1.0f, 0.0f},
    {"Pellago mon", 0.0f, 1.0f, 0.0f},
    {"Pellago gain", -12.0f, 12.0f, 0.0f},
    {"Pellago mon gain", -12.0f, 12.0f, 0.0f},
    {"Click enable", 0.0f, 1.0f, 0.0f},
    {"Click thresh", 4.0f, 20.0f, 10.0f},
    {"Click time", 0.5f, 10.0f, 2.0f},
    {"Crack enable", 0.0f, 1.0f, 0.0f},
    {"Crack thresh", 18.0f, 40.0f, 24.0f},
    {"Onset bypass", 0.0f, 1.0f, 1.0f},
    {"Onset thresh", 4.0f, 40.0f, 12.0f},
    {"Sorvane mon", 0.0f, 1.0f, 0.0f},
    {"Sorvane enable", 0.0f, 1.0f, 0.0f},
    {"Sorvane gain", -12.0f, 12.0f, 0.0f},
    {"Sorvane mon gain", -12.0f, 12.0f, 0.0f},
    {"Noise thresh", 0.0f, 40.0f, 9.0f},
    {"Noise amount", 0.0f, 60.0f, 40.0f},
    {"Noise attack", 0.0f, 100.0f, 10.0f},
    {"Noise auto attack", 0.0f, 1.0f, 1.0f},
    {"Noise release", 0.0f, 1000.0f, 100.0f},
    {"Noise knee", 0.0f, 2.0f, 0.0f},
    {"Noise learn", 0.0f, 1.0f, 0.0f},
    {"Noise learn time", 0.0f, 7.0f, 3.0f},
};
constexpr RestFxParamRow kFloorL{"Floor L %d", -160.0f, 0.0f, -60.0f};
constexpr RestFxParamRow kFloorR{"Floor R %d", -160.0f, 0.0f, -60.0f};
// One row for each value of offset % 4. RestFxGetParamRow and OnScale split the index in the same
// way, so the rows must stay in the order of RestFxScaleKind.
constexpr RestFxParamRow kScales[4] = {
    {"AmtScale %d", 0.0f, 2.0f, 1.0f},
    {"ThrScale %d", 0.0f, 2.0f, 1.0f},
    {"AttScale %d", 0.0f, 2.0f, 1.0f},
    {"RelScale %d", 0.0f, 2.0f, 1.0f},
};
// Looked up by index - kRestQuibbetMon, so the order must follow the parameter enum. The assertion
// below catches a missing row but not two swapped ones.
constexpr RestFxParamRow kTailParams[] = {
    {"Quibbet mon", 0.0f, 1.0f, 0.0f},  {"Quibbet mon gain", -12.0f, 12.0f, 0.0f},
    {"Gate knee", 0.0f, 2.0f, 1.0f},    {"Gate look", 0.0f, 3.0f, 0.0f},
    {"Bypass delay", 0.0f, 0.0f, 0.0f}, // up to bypassMax, known only once the stages are built
};
static_assert(std::size(kTailParams) == kRestNumParams - kRestQuibbetMon);

// The argument is a choice number carried as a float, not a time; the milliseconds come from the
// table.
float LookAheadMs(float index) {
    return static_cast<float>(kLookAheadChoices[ChoiceIndex(index, std::size(kLookAheadChoices))].ms);
}

// The pointer is taken to have been stored as an Fx*, so it goes back to that type first. The
// second cast can then adjust the address if the base does not lie at the start of RestFx.
RestFx* Chain(void* owner) {
    return static_cast<RestFx*>(static_cast<Fx*>(owner));
}
RestFx* Chain(InterpFx* fx) {
    return static_cast<RestFx*>(fx);
}

// ---- the switched-off click module

/// The line that stands for the module's stages while it is off delays by
/// their latency: that of the enabled ones. A change while the line is heard
/// in a running crossfade fades over to the new delay instead of jumping.
void UpdateModuleDelay(RestFx* fx) {
    const int delay = (fx->StageOn(kStageClick) ? ClickRemoverGetLatency(fx->click.get()) : 0) +
                      (fx->StageOn(kStageCrackle) ? CrackleRemoverGetLatency(fx->crackle.get()) : 0);
    const bool heard = fx->delayedModuleBypass && !fx->StageOn(kStageModule);
    MultiDelaySetDelay(fx->moduleDelay.get(), delay, FxIsCrossfading(fx) && heard ? 1 : 0);
}

/// What the click module passes while it is off, made from its input in the
/// working buffer: with the delayed bypass, that input through the line, in
/// the module's dry buffer; otherwise the input itself, undelayed. Returns
/// the buffers that hold it. Called once in every flow call, whatever the
/// switches, so that the line holds the latest input when the module goes off.
float* const* ModuleOffPath(RestFx* fx, size_t n) {
    float* const* work = fx->Buffer(kWorkBuf);
    if (!fx->delayedModuleBypass) {
        return work;
    }
    float* const* delayed = fx->Buffer(kModuleDryBuf);
    MultiDelayProcess(fx->moduleDelay.get(), work, delayed, n);
    return delayed;
}

// ---- switches

/// What each switch is made of.
struct SwitchParts {
    RestFxParam param;
    RestFxGain dry;
    RestFxGain wet;
};
// Indexed by RestFxStage, so the rows must keep the order of that enum. A swapped pair would still
// compile and would fade the gains of the wrong stage.
constexpr SwitchParts kSwitches[kRestNumStages] = {
    {kRestEnable, kMasterDry, kMasterWet},        {kRestTindralEnable, kHumDry, kHumWet},
    {kRestPellagoEnable, kModuleDry, kModuleWet}, {kRestClickEnable, kClickDry, kClickWet},
    {kRestCrackEnable, kCrackleDry, kCrackleWet}, {kRestSorvaneEnable, kNoiseDry, kNoiseWet},
};

void SetGain(RestFx* fx, RestFxGain g, float x) {
    RampGainSetGain(fx->Gain(g), x);
}
/// Glides while the chain crossfades; before the first block, jumps.
void TargetGain(RestFx* fx, RestFxGain g, float x) {
    RampGainSetTarget(fx->Gain(g), x, FxIsCrossfading(fx));
}

void ClearBuffer(RestFx* fx, RestFxBuffer b) {
    MultiBufferZero(fx->Buffer(b), fx->numChannels, fx->bufferLength);
}

/// Clears what comes on, before its gains move.
void ResetStage(RestFx* fx, RestFxStage s) {
    switch (s) {
    case kStageMaster:
        fx->classReset();
        break;
    case kStageHum:
        fx->hum->Reset();
        break;
    // Both removers are cleared, whichever of them is switched on. The module's delay line is left
    // alone: it may be the path heard while the module was off, and it still has to fade out.
    case kStageModule:
        CrackleRemoverReset(fx->crackle.get());
        ClickRemoverReset(fx->click.get());
        break;
    case kStageClick:
        ClickRemoverReset(fx->click.get());
        break;
    case kStageCrackle:
        CrackleRemoverReset(fx->crackle.get());
        break;
    case kStageNoise:
        DenoiseReset(fx->denoise.get());
        break;
    default:
        break;
    }
}

// First command of a switch. It reads the parameter when it runs, not when it was posted, and sets
// both gains to their starting values before giving them targets, so the fade has full range
// whatever an earlier ramp left behind. Switching on takes wet from 0 to 1 and dry from 1 to 0;
// switching off does the reverse.
template <RestFxStage S>
void BeginSwitch(InterpFx* f) {
    RestFx* fx = Chain(f);
    const SwitchParts& row = kSwitches[S];
    const bool on = fx->Value(row.param) != 0.0f;
    InterpFxStartRamp(fx);
    // The master's own flag waits for EndSwitch. It needs no early change, because processInterp
    // runs the chain throughout and asks only for the master's pre.
    if (S != kStageMaster) {
        fx->stage[S].on = true; // the stage runs throughout the ramp, whichever way it goes
    }
    if (on) {
        ResetStage(fx, S);
    }
    // Picks the side of the stage on which the wet gain sits: before it when coming on, so that a
    // freshly cleared stage is fed a fading-in signal, and behind it when going off.
    fx->stage[S].pre = on;
    SetGain(fx, row.wet, on ? 0.0f : 1.0f);
    TargetGain(fx, row.wet, on ? 1.0f : 0.0f);
    SetGain(fx, row.dry, on ? 1.0f : 0.0f);
    TargetGain(fx, row.dry, on ? 0.0f : 1.0f);
}

// Second command of a switch. Only here may a stage that goes off stop running, since until now
// its output was still fading out.
template <RestFxStage S>
void EndSwitch(InterpFx* f) {
    RestFx* fx = Chain(f);
    const bool on = fx->Value(kSwitches[S].param) != 0.0f;
    fx->stage[S].on = on;
    switch (S) {
    case kStageMaster:
        // While the chain is on, processSteady does not feed the bypass line. Emptying it now
        // keeps audio from the last bypass from coming out at the next switch-off.
        if (on) {
            MultiDelayClear(fx->bypassDelay.get());
        }
        break;
    case kStageClick:
    case kStageCrackle:
        // Nothing writes this buffer while its remover is off, so the part removed in the last
        // block is wiped instead of being left there.
        if (!on) {
            ClearBuffer(fx, S == kStageClick ? kClickRemovedBuf : kCrackleRemovedBuf);
        }
        // Comes after the on flag has its final value, because the delay is the sum over the
        // removers that are on.
        UpdateModuleDelay(fx);
        break;
    case kStageNoise:
        if (!on) {
            ClearBuffer(fx, kNoiseRemovedBuf);
        }
        break;
    default:
        break;
    }
}

// The order of the two posts matters: the first starts the ramp and puts the stage in its
// in-between state, the second ends that state. The callback itself changes no stage or gain.
template <RestFxStage S>
void OnSwitch(FxParam*, void* owner) {
    RestFx* fx = Chain(owner);
    InterpFxPostCommand(fx, &BeginSwitch<S>);
    InterpFxPostCommand(fx, &EndSwitch<S>);
}

// ---- the monitor

/// A monitor switch counts by the integer part of its value.
bool AnyMonitor(const RestFx* fx) {
    const RestFxParam switches[] = {kRestTindralMon, kRestPellagoMon, kRestSorvaneMon, kRestQuibbetMon};
    return std::any_of(std::begin(switches), std::end(switches),
                       [fx](RestFxParam p) { return static_cast<int>(fx->Value(p)) != 0; });
}

// Fades between the normal output and the monitor only when the first monitor switch goes on or
// the last goes off. With one already on, turning on another leaves both mixes as they are and
// moves just the factor of the stage concerned: "Sorvane mon" added to "Pellago mon" only raises
// kNoiseMonFactor.
void BeginMonitor(InterpFx* f) {
    RestFx* fx = Chain(f);
    const bool any = AnyMonitor(fx);
    InterpFxStartRamp(fx);
    if (any && !fx->monitorOn) {
        SetGain(fx, kNormalMix, 1.0f);
        TargetGain(fx, kNormalMix, 0.0f);
        SetGain(fx, kMonitorMix, 0.0f);
        TargetGain(fx, kMonitorMix, 1.0f);
        fx->monitorOn = true;
    } else if (!any && fx->monitorOn) {
        SetGain(fx, kNormalMix, 0.0f);
        TargetGain(fx, kNormalMix, 1.0f);
        SetGain(fx, kMonitorMix, 1.0f);
        TargetGain(fx, kMonitorMix, 0.0f); // monitorOn stays until the end step
    }
    // Click and crackle share one monitor switch but have a factor each, since their removed parts
    // lie in separate buffers. No starting value is set, so a factor moves on from where it is.
    TargetGain(fx, kClickMonFactor, fx->Value(kRestPellagoMon));
    TargetGain(fx, kCrackleMonFactor, fx->Value(kRestPellagoMon));
    TargetGain(fx, kNoiseMonFactor, fx->Value(kRestSorvaneMon));
}

// The state is worked out anew instead of being cleared, so the monitor stays on as long as one of
// its switches is on.
void EndMonitor(InterpFx* f) {
    RestFx* fx = Chain(f);
    fx->monitorOn = AnyMonitor(fx);
}

void OnMonitor(FxParam*, void* owner) {
    RestFx* fx = Chain(owner);
    InterpFxPostCommand(fx, &BeginMonitor);
    InterpFxPostCommand(fx, &EndMonitor);
}

void OnTindralMon(FxParam* p, void* owner) {
    RestFx* fx = Chain(owner);
    // The hum stage's commands run only while the stage runs: while it is off
    // they must run at once, or they would pile up with nobody to take them.
    HumBuzz* hum = fx->hum.get();
    // The call hands back the former setting, which is restored once the value has been passed on.
    // Without that the hum stage would go on taking its later changes without a crossfade.
    const bool crossfade = FxSetCrossfadeEnabled(hum, FxIsCrossfading(hum) && fx->StageOn(kStageHum));
    FxParamSetValue(&hum->param[kHumBuzzMonitor], p->value);
    FxSetCrossfadeEnabled(hum, crossfade);
    // The parameter has this one callback, so the chain's own monitor fade has to be started from
    // here as well.
    OnMonitor(p, owner);
}

// ---- immediate settings

template <RestFxGain G>
void OnLevel(FxParam* p, void* owner) {
    // The parameter is in dB while the gains multiply, so it is converted first; the default of 0
    // dB becomes a factor of 1.
    TargetGain(Chain(owner), G, static_cast<float>(DbToLin(p->value)));
}

void OnClickThresh(FxParam* p, void* owner) {
    ClickRemoverSetThresh(Chain(owner)->click.get(), p->value);
}
void OnClickTime(FxParam* p, void* owner) {
    ClickRemoverSetTime(Chain(owner)->click.get(), p->value);
}
void OnCrackThresh(FxParam* p, void* owner) {
    CrackleRemoverSetThresh(Chain(owner)->crackle.get(), p->value);
}
void OnOnsetThresh(FxParam* p, void* owner) {
    CrackleRemoverSetOnsetThresh(Chain(owner)->crackle.get(), p->value);
}
void OnOnsetBypass(FxParam* p, void* owner) {
    CrackleRemoverSetOnsetBypass(Chain(owner)->crackle.get(), p->value != 0.0f ? 1 : 0);
}

void OnNoiseThresh(FxParam* p, void* owner) {
    DenoiseSetThresh(Chain(owner)->denoise.get(), p->value);
}
void OnNoiseAmount(FxParam* p, void* owner) {
    DenoiseSetAmount(Chain(owner)->denoise.get(), p->value);
}
void OnNoiseAttack(FxParam* p, void* owner) {
    DenoiseSetAttack(Chain(owner)->denoise.get(), p->value);
}
void OnNoiseRelease(FxParam* p, void* owner) {
    DenoiseSetRelease(Chain(owner)->denoise.get(), p->value);
}
void OnNoiseAutoAttack(FxParam* p, void* owner) {
    DenoiseSetAutoAttack(Chain(owner)->denoise.get(), p->value != 0.0f);
}
void OnNoiseKnee(FxParam* p, void* owner) {
    DenoiseSetKnee(Chain(owner)->denoise.get(), ChoiceIndex(p->value, std::size(kKneeChoices)));
}
void OnNoiseLearn(FxParam* p, void* owner) {
    DenoiseSetLearnMode(Chain(owner)->denoise.get(), p->value != 0.0f);
}
void OnNoiseLearnTime(FxParam* p, void* owner) {
    // An entry of 0 seconds is not a duration: it sets the flag argument instead, and the time
    // passed along is then 0.
    const float seconds = kLearnTimeChoices[ChoiceIndex(p->value, std::size(kLearnTimeChoices))].seconds;
    DenoiseSetLearnTime(Chain(owner)->denoise.get(), seconds == 0.0f, seconds);
}

// One callback serves all floor points and finds its point from the parameter's position in the
// array. This needs the left block to lie directly before the right one: the parameter at
// kRestFloorR + 3 is channel 1, point 3. The parameter must be an element of this chain's own
// array.
void OnFloor(FxParam* p, void* owner) {
    RestFx* fx = Chain(owner);
    const int index = static_cast<int>(p - fx->param);
    const int channel = index < kRestFloorR ? 0 : 1;
    const int point = index - (channel == 0 ? kRestFloorL : kRestFloorR);
    DenoiseSetFloor(fx->denoise.get(), channel, point, p->value);
}

// The scales lie band by band, four to a band: offset 6 is band 1, row 2 of kScales, which is that
// band's "AttScale".
void OnScale(FxParam* p, void* owner) {
    RestFx* fx = Chain(owner);
    const int offset = static_cast<int>(p - fx->param) - kRestScales;
    const int band = offset / 4;
    switch (static_cast<RestFxScaleKind>(offset % 4)) {
    case kScaleAmount:
        DenoiseSetAmtScale(fx->denoise.get(), band, p->value);
        break;
    case kScaleThreshold:
        DenoiseSetThrScale(fx->denoise.get(), band, p->value);
        break;
    case kScaleAttack:
        DenoiseSetAttScale(fx->denoise.get(), band, p->value);
        break;
    case kScaleRelease:
        DenoiseSetRelScale(fx->denoise.get(), band, p->value);
        break;
    }
}

// The gate takes these in its own pass, like any other pending value.
void OnGateLook(FxParam* p, void* owner) {
    FxParamSetPending(&Chain(owner)->gate->param.lookAhead, LookAheadMs(p->value));
}
void OnGateKnee(FxParam* p, void* owner) {
    // The gate wants the width in dB, whereas OnNoiseKnee passes the denoiser the index into the
    // same table.
    FxParamSetPending(&Chain(owner)->gate->param.knee,
                      kKneeChoices[ChoiceIndex(p->value, std::size(kKneeChoices))].widthDb);
}

/// The delay that the bypass path carries: always the latency the host is told.
/// It changes on the audio thread, so it is not logged here (a log line is a
/// file write and a lock); the container logs the latency as it hands it over.
void SetBypassDelay(FxParam* p, void* owner) {
    RestFx* fx = Chain(owner);
    // The new delay is faded in only while the chain is off, when the bypass line is what is
    // heard. While it is on the change can take place at once.
    const int interp = fx->StageOn(kStageMaster) ? 0 : 1;
    MultiDelaySetDelay(fx->bypassDelay.get(), static_cast<int>(p->value), interp);
}

FxParamCallback CallbackFor(int index) {
    // The two generated ranges are tested first because their parameters have no names of their
    // own to switch on. The tests rely on the floors lying before the scales and the scales before
    // kRestQuibbetMon.
    if (index >= kRestFloorL && index < kRestScales) {
        return OnFloor;
    }
    if (index >= kRestScales && index < kRestQuibbetMon) {
        return OnScale;
    }
    switch (index) {
    case kRestEnable:
        return OnSwitch<kStageMaster>;
    case kRestGain:
        return OnLevel<kOutputGain>;
    case kRestMonGain:
        return OnLevel<kMonitorGain>;
    case kRestTindralEnable:
        return OnSwitch<kStageHum>;
    case kRestTindralMon:
        return OnTindralMon;
    case kRestPellagoEnable:
        return OnSwitch<kStageModule>;
    case kRestPellagoMon:
    case kRestSorvaneMon:
    case kRestQuibbetMon:
        return OnMonitor;
    case kRestPellagoGain:
        return OnLevel<kModuleGain>;
    case kRestPellagoMonGain:
        return OnLevel<kModuleMonGain>;
    case kRestClickEnable:
        return OnSwitch<kStageClick>;
    case kRestClickThresh:
        return OnClickThresh;
    case kRestClickTime:
        return OnClickTime;
    case kRestCrackEnable:
        return OnSwitch<kStageCrackle>;
    case kRestCrackThresh:
        return OnCrackThresh;
    case kRestOnsetBypass:
        return OnOnsetBypass;
    case kRestOnsetThresh:
        return OnOnsetThresh;
    case kRestSorvaneEnable:
        return OnSwitch<kStageNoise>;
    case kRestSorvaneGain:
        return OnLevel<kNoiseGain>;
    case kRestSorvaneMonGain:
        return OnLevel<kNoiseMonGain>;
    case kRestNoiseThresh:
        return OnNoiseThresh;
    case kRestNoiseAmount:
        return OnNoiseAmount;
    case kRestNoiseAttack:
        return OnNoiseAttack;
    case kRestNoiseAutoAttack:
        return OnNoiseAutoAttack;
    case kRestNoiseRelease:
        return OnNoiseRelease;
    case kRestNoiseKnee:
        return OnNoiseKnee;
    case kRestNoiseLearn:
        return OnNoiseLearn;
    case kRestNoiseLearnTime:
        return OnNoiseLearnTime;
    case kRestQuibbetMonGain:
        return OnLevel<kGateMonGain>;
    case kRestGateKnee:
        return OnGateKnee;
    case kRestGateLook:
        return OnGateLook;
    case kRestBypassDelay:
        return SetBypassDelay;
    default:
        return nullptr;
    }
}

/// Control blocks and the ramp: P is the smallest power of two not below 10 ms.
size_t TenMs(float sampleRate) {
    // The fraction is dropped, so 10 ms at 22050 Hz, 220.5 samples, counts as 220.
    return static_cast<size_t>(static_cast<double>(sampleRate) * kRestFxRampMs / 1000.0);
}

// A peak of 0 has no logarithm and gives floorDb instead. A peak of 0.5 gives about -6.02 dB;
// nothing holds a very small peak up to floorDb.
float LevelDb(float peak, float floorDb) {
    return peak > 0.0f ? static_cast<float>(20.0 * std::log10(static_cast<double>(peak))) : floorDb;
}

} // namespace

RestFxParamRow RestFxGetParamRow(int index) {
    if (index < kRestFloorL) {
        return kMainParams[index];
    }
    if (index < kRestFloorR) {
        return kFloorL;
    }
    if (index < kRestScales) {
        return kFloorR;
    }
    if (index < kRestQuibbetMon) {
        return kScales[(index - kRestScales) % 4];
    }
    // An index past the end gives the last row, that of the bypass delay.
    return kTailParams[std::min(index, kRestNumParams - 1) - kRestQuibbetMon];
}

// A constructor cannot return a failure, so complete is set by its last statement and each early
// return leaves it unset; RestFxCreate checks it. The order counts: stages, gains and delay lines
// must exist before the parameters, whose callbacks use them.
RestFx::RestFx(float rate, int channels)
    : InterpFx(rate, channels, channels, "RestFx"), numChannels(channels) {
    const size_t tenMs = TenMs(rate);
    // At 48 kHz 10 ms is 480 samples, rounded up to 512, so blocks and buffers are 256 long. The
    // max in the next step keeps the length at 1 when p is 1.
    const size_t p = tenMs <= 1 ? 1 : std::bit_ceil(tenMs);
    bufferLength = std::max<size_t>(1, p / 2);
    useControlBlocks = true;
    noControlTick = false;
    // The flows write n samples into buffers of bufferLength, so no call may be longer than that;
    // the block length and the buffer length must stay the same number.
    FxSetControlBlockLength(this, bufferLength);

    hum.reset(HumBuzzCreate(rate, channels));
    click.reset(ClickRemoverCreate(rate, channels));
    crackle.reset(CrackleRemoverCreate(rate, channels));
    denoise.reset(DenoiseCreate(rate, channels));
    gate.reset(RestGateCreate(rate, channels));
    const SpectAnalyserConfig analyserConfig = SpectAnalyserConfigForRate(rate);
    analyser.reset(SpectAnalyserNew(&analyserConfig, channels));
    clickEvents.reset(EventFifoCreate(rate, channels, kRestFxClickEventCapacity));
    // One channel is enough, since the gate's level and reset events are pushed to channel 0
    // alone.
    gateEvents.reset(EventFifoCreate(rate, 1, kRestFxGateEventCapacity));
    outputMeter.reset(PeakMeterCreate(channels));
    inputMeter.reset(PeakMeterCreate(channels));
    // Without its command ring every switch would be dropped once the chain runs.
    const bool baseComplete = params.items && commands.buffer;
    bool made = baseComplete && hum && click && crackle && denoise && gate && analyser && clickEvents &&
                gateEvents && outputMeter && inputMeter;
    for (auto& g : gains) {
        g.reset(RampGainCreate(channels));
        made = made && g;
    }
    bufferMemory = MemArray<float>(kRestNumBuffers * static_cast<size_t>(channels) * bufferLength);
    made = made && bufferMemory;
    if (!made) {
        return;
    }
    // None of the chain's parameter callbacks touches the gate's enable, so the gate stays off
    // until it is switched on directly.
    FxParamSetValue(&gate->param.enable, 0.0f);
    // Both removers write to the same queue, next to the level events, so a reader gets the whole
    // module's events from one place.
    ClickRemoverSetEventFifo(click.get(), clickEvents.get());
    CrackleRemoverSetEventFifo(crackle.get(), clickEvents.get());
    RestGateSetEventFifo(gate.get(), gateEvents.get());

    const int clickLatency = ClickRemoverGetLatency(click.get());
    const int crackleLatency = CrackleRemoverGetLatency(crackle.get());
    // The last choice is taken as the longest, so the table must stay in ascending order.
    // Otherwise bypassMax would come out too small for some choice.
    const float longestLookMs = static_cast<float>(std::end(kLookAheadChoices)[-1].ms);
    const auto gateLookMax = static_cast<int>(longestLookMs * rate / 1000.0f);
    bypassMax =
        clickLatency + crackleLatency + static_cast<int>(DenoiseGetLatency(denoise.get())) + gateLookMax;
    bypassDelay.reset(MultiDelayCreate(channels, bypassMax));
    // Long enough for both removers together, the most that UpdateModuleDelay asks for.
    moduleDelay.reset(MultiDelayCreate(channels, clickLatency + crackleLatency));
    if (!bypassDelay || !moduleDelay) {
        return;
    }
    for (size_t b = 0; b < kRestNumBuffers; ++b) {
        for (size_t c = 0; c < static_cast<size_t>(channels); ++c) {
            // One block of memory, cut by buffer and then by channel: with 2 channels of 256
            // samples, channel 1 of buffer 3 starts at (3 * 2 + 1) * 256 = 1792.
            buffers[b][c] = bufferMemory.data() + (b * static_cast<size_t>(channels) + c) * bufferLength;
        }
    }

    // Every callback runs once with its default here; the chain is not
    // prepared yet, so the switch commands run at once and the gains jump.
    for (int i = 0; i < kRestNumParams; ++i) {
        const RestFxParamRow row = RestFxGetParamRow(i);
        const bool bypassDelayParam = i == kRestBypassDelay;
        // The bypass delay is the exception in this loop: it passes its own name, and its upper
        // limit is the bypassMax found above instead of the 0 in its row.
        FxParamInit(&param[i], this, bypassDelayParam ? row.name : nullptr, row.min,
                    bypassDelayParam ? static_cast<float>(bypassMax) : row.max, row.def, CallbackFor(i),
                    true);
    }
    Reset();
    // The ramp takes the 10 ms as they are, not the power of two that sets the blocks.
    InterpFxSetRampLength(this, tenMs);
    // The count falls short if a parameter could not be registered, and the chain then counts as
    // not built.
    complete = params.count == kRestNumParams;
}

RestFx::~RestFx() = default;

// Returns null for a channel count or sample rate that is not supported, when memory runs out, and
// when the constructor stopped early. In the last case the half-built chain is freed here.
RestFx* RestFxCreate(float sampleRate, int numChannels) {
    const bool supported =
        numChannels >= 1 && numChannels <= kRestFxMaxChannels && ClickRateSupported(sampleRate);
    if (!supported) {
        return nullptr;
    }
    RestFx* fx = MemNew<RestFx>(sampleRate, numChannels);
    if (fx && !fx->complete) {
        RestFxFree(fx);
        return nullptr;
    }
    return fx;
}

void RestFxFree(RestFx* fx) {
    MemDelete(fx);
}

// The flag has to change first, because UpdateModuleDelay reads it to decide whether the line is
// heard and the new delay needs a fade.
void RestFx::SetDelayedModuleBypass(bool on) {
    delayedModuleBypass = on;
    UpdateModuleDelay(this);
}

// ---- reset and ramp length

void RestFx::classReset() {
    hum->Reset();
    ClickRemoverReset(click.get());
    CrackleRemoverReset(crackle.get());
    DenoiseReset(denoise.get());
    MultiDelayClear(moduleDelay.get()); // like the stages' own rings: no audio from before the reset
    EventFifoResetClock(clickEvents.get());
    EventFifoResetClock(gateEvents.get());
    gate->Reset();
    SpectAnalyserReset(analyser.get());
    PeakMeterClear(outputMeter.get());
    PeakMeterClear(inputMeter.get());
    for (int c = 0; c < numChannels; ++c) {
        // Pushed after the clocks were reset, so that the reset event belongs to the new time and
        // tells readers that the count began again.
        EventFifoPush(clickEvents.get(), c, kEventReset, 0.0f);
    }
    EventFifoPush(gateEvents.get(), 0, kEventReset, 0.0f);
}

// The delay lines fade over the same length as the gains, so that a change of delay takes as long
// as a switch.
void RestFx::rampLengthChanged() {
    for (auto& g : gains) {
        RampGainSetRampLen(g.get(), rampLen);
    }
    MultiDelaySetFadeLen(bypassDelay.get(), rampLen);
    MultiDelaySetFadeLen(moduleDelay.get(), rampLen);
}

// ---- the flows

namespace {

/// In place: X = X x g.
void Apply(const RestFx* fx, RestFxGain g, float* const* x, size_t n) {
    RampGainProcess(fx->Gain(g), x, x, n);
}

void Add(const RestFx* fx, float* const* dst, float* const* src, size_t n) {
    MultiBufferAdd(dst, src, fx->numChannels, n);
}

/// The level event of a block: the peak of the module's input in dB.
void PushLevels(RestFx* fx, bool measured) {
    for (int c = 0; c < fx->numChannels; ++c) {
        const float level =
            measured ? LevelDb(PeakMeterRead(fx->inputMeter.get(), c), kRestFxSilentDb) : kRestFxSilentDb;
        EventFifoPush(fx->clickEvents.get(), c, kEventLevel, level);
    }
}

/// The output list of a stage with a second set of outputs: the signal, then
/// what the stage set apart.
struct OutputList {
    float* ch[2 * kRestFxMaxChannels] = {};
    OutputList(const RestFx* fx, float* const* main, float* const* second) {
        for (int c = 0; c < fx->numChannels; ++c) {
            ch[c] = main[c];
            ch[fx->numChannels + c] = second[c];
        }
    }
};

void RunHum(RestFx* fx, size_t n) {
    float* const* work = fx->Buffer(kWorkBuf);
    // Each flag is read once per block. Reading the position again after the stage could find it
    // changed, and the block would be analysed twice or not at all.
    const bool analyse = fx->analyserOn.load(std::memory_order_relaxed);
    const bool beforeHum = fx->analyserBeforeHum.load(std::memory_order_relaxed);
    if (analyse && beforeHum) {
        SpectAnalyserProcess(fx->analyser.get(), work, n);
    }
    OutputList list(fx, work, fx->Buffer(kHumRemovedBuf));
    FxProcess(fx->hum.get(), work, list.ch, n);
    if (analyse && !beforeHum) {
        SpectAnalyserProcess(fx->analyser.get(), work, n);
    }
}

void RunClick(RestFx* fx, size_t n) {
    float* const* work = fx->Buffer(kWorkBuf);
    ClickRemoverProcess(fx->click.get(), work, work, fx->Buffer(kClickRemovedBuf), n);
}

void RunCrackle(RestFx* fx, size_t n) {
    float* const* work = fx->Buffer(kWorkBuf);
    CrackleRemoverProcess(fx->crackle.get(), work, work, fx->Buffer(kCrackleRemovedBuf), n);
}

void RunNoise(RestFx* fx, size_t n) {
    float* const* work = fx->Buffer(kWorkBuf);
    DenoiseProcess(fx->denoise.get(), work, work, fx->Buffer(kNoiseRemovedBuf), n);
    // The gain belongs to the stage itself, so within a crossfade it acts on the wet side and the
    // dry copy goes without it.
    Apply(fx, kNoiseGain, work, n);
}

/// A stage inside its crossfade: the dry copy fades out while the wet side
/// fades in, on the stage's input when it comes on, on its output when it goes.
template <class Run>
void RunWrapped(RestFx* fx, RestFxStage s, size_t n, Run&& run) {
    float* const* work = fx->Buffer(kWorkBuf);
    float* const* dryCopy = fx->Buffer(kStageDryBuf);
    const SwitchParts& row = kSwitches[s];
    // The copy must be made before the stage runs, because the stage overwrites the working
    // buffer. kStageDryBuf is shared, so wrapped stages may follow one another but not nest; the
    // click module, which contains two of them, keeps its dry side in kModuleDryBuf.
    RampGainProcess(fx->Gain(row.dry), work, dryCopy, n);
    if (fx->stage[s].pre) {
        Apply(fx, row.wet, work, n);
    }
    run(fx, n);
    if (!fx->stage[s].pre) {
        Apply(fx, row.wet, work, n);
    }
    Add(fx, work, dryCopy, n);
}

// Reads the working buffer and writes to out. processSteady passes the real output, processInterp
// the working buffer itself, so the gate also runs in place.
void RunGate(RestFx* fx, float* const* out, size_t n) {
    OutputList list(fx, out, fx->Buffer(kGateMonitorBuf));
    FxProcess(fx->gate.get(), fx->Buffer(kWorkBuf), list.ch, n);
}

bool GateEnabled(const RestFx* fx) {
    return DynCFxIsEnabled(fx->gate.get());
}

} // namespace

void RestFx::processSteady(float* const* in, float* const* out, size_t n) {
    // Taken before any audio moves, so that the whole block uses the new delay.
    FxParamApplyPending(&param[kRestBypassDelay]);
    float* const* work = buffers[kWorkBuf];
    // A sample that is not a finite number would stay in every recursive
    // filter and stop the detectors for good; it is taken as silence.
    MultiBufferCopyFinite(work, in, numChannels, n);

    if (!stage[kStageMaster].on) {
        MultiDelayProcess(bypassDelay.get(), work, out, n);
        ModuleOffPath(this, n); // heard by no one; keeps the line fed
        PushLevels(this, false);
        EventFifoAdvance(clickEvents.get(), n);
        // With the chain off the gate does not run, so its queue is given a silent level and a
        // gain of 0 dB here and its clock is moved on by hand.
        EventFifoPush(gateEvents.get(), 0, kEventLevel, kRestFxSilentDb);
        EventFifoPush(gateEvents.get(), 0, kEventGateGain, 0.0f);
        EventFifoAdvance(gateEvents.get(), n);
        return;
    }

    if (stage[kStageHum].on) {
        RunHum(this, n);
    }
    // Has to come behind the hum stage, whose output is the module's input, and ahead of the
    // removers, which overwrite the working buffer.
    float* const* moduleOff = ModuleOffPath(this, n);
    if (stage[kStageModule].on) {
        // Metered ahead of the removers, so the level shown is that of the module's input, clicks
        // included.
        PeakMeterUpdate(inputMeter.get(), work, n);
        PushLevels(this, true);
        if (stage[kStageClick].on) {
            RunClick(this, n);
        }
        if (stage[kStageCrackle].on) {
            RunCrackle(this, n);
        }
        Apply(this, kModuleGain, work, n);
    } else {
        PushLevels(this, false);
        MultiBufferCopy(work, moduleOff, numChannels, n);
    }
    // Done after the removers have pushed this block's events, and also when the module is off, so
    // that the event clock keeps up with the audio.
    EventFifoAdvance(clickEvents.get(), n);

    if (stage[kStageNoise].on) {
        RunNoise(this, n);
        Apply(this, kNoiseMonGain, buffers[kNoiseRemovedBuf], n);
    }
    RunGate(this, out, n);
    Apply(this, kOutputGain, out, n);

    if (monitorOn) {
        // What the stages removed replaces the output; "Gain" does not reach it.
        if (stage[kStageHum].on && Value(kRestTindralMon) != 0.0f) {
            MultiBufferCopy(out, buffers[kHumRemovedBuf], numChannels, n);
        } else {
            MultiBufferZero(out, numChannels, n);
        }
        // The wrapped stages' dry buffer is free in this flow. Click and crackle are summed apart
        // from the output so that their monitor gain does not reach the hum part already there.
        float* const* moduleSum = buffers[kStageDryBuf];
        MultiBufferZero(moduleSum, numChannels, n);
        const bool pellagoMon = stage[kStageModule].on && Value(kRestPellagoMon) != 0.0f;
        if (pellagoMon && stage[kStageClick].on) {
            Add(this, moduleSum, buffers[kClickRemovedBuf], n);
        }
        if (pellagoMon && stage[kStageCrackle].on) {
            Add(this, moduleSum, buffers[kCrackleRemovedBuf], n);
        }
        Apply(this, kModuleMonGain, moduleSum, n);
        Add(this, out, moduleSum, n);
        if (stage[kStageNoise].on && Value(kRestSorvaneMon) != 0.0f) {
            Add(this, out, buffers[kNoiseRemovedBuf], n);
        }
        if (GateEnabled(this) && Value(kRestQuibbetMon) != 0.0f) {
            Apply(this, kGateMonGain, buffers[kGateMonitorBuf], n);
            Add(this, out, buffers[kGateMonitorBuf], n);
        }
        Apply(this, kMonitorGain, out, n);
    }
    PeakMeterUpdate(outputMeter.get(), out, n);
}

// Flow for the blocks of a crossfade. Each side that fades is computed in full and the two are
// summed, first per stage, then for the module, the monitor and the whole chain. The output is
// written only at the end.
void RestFx::processInterp(float* const* in, float* const* out, size_t n) {
    FxParamApplyPending(&param[kRestBypassDelay]);
    float* const* work = buffers[kWorkBuf];
    float* const* dry = buffers[kDryBuf];
    MultiBufferCopyFinite(work, in, numChannels, n);

    // The master's dry path: the bypass delay, faded.
    const bool masterPre = stage[kStageMaster].pre;
    // Coming on, the line holds the signal now heard, so its output is faded. Going off, the line
    // starts empty, so the input is faded before it enters; a gain behind the line would already
    // have risen when the first sample came out, which would be a step.
    if (masterPre) {
        MultiDelayProcess(bypassDelay.get(), work, dry, n);
        Apply(this, kMasterDry, dry, n);
    } else {
        RampGainProcess(Gain(kMasterDry), work, dry, n);
        MultiDelayProcess(bypassDelay.get(), dry, dry, n);
    }
    // When the chain comes on, the fade sits ahead of the stages, so they start from silence; when
    // it goes off, it is applied near the end, to what they produce.
    if (masterPre) {
        Apply(this, kMasterWet, work, n);
    }

    if (stage[kStageHum].on) {
        RunWrapped(this, kStageHum, n, RunHum);
    }

    // Fetched before the wet gain and the removers change the working buffer. With the delayed
    // bypass the result already lies in kModuleDryBuf, and the dry gain below then works in place.
    float* const* moduleOff = ModuleOffPath(this, n);
    float* const* moduleDry = buffers[kModuleDryBuf];
    if (stage[kStageModule].on) {
        // The module's dry side is the path it has while off.
        RampGainProcess(Gain(kModuleDry), moduleOff, moduleDry, n);
        const bool modulePre = stage[kStageModule].pre;
        if (modulePre) {
            Apply(this, kModuleWet, work, n);
        }
        if (stage[kStageClick].on) {
            RunWrapped(this, kStageClick, n, RunClick);
            // processSteady simply tests "Pellago mon"; here the factor glides, so the removed
            // part fades in or out when that switch changes.
            Apply(this, kClickMonFactor, buffers[kClickRemovedBuf], n);
        }
        if (stage[kStageCrackle].on) {
            RunWrapped(this, kStageCrackle, n, RunCrackle);
            Apply(this, kCrackleMonFactor, buffers[kCrackleRemovedBuf], n);
        }
        if (!modulePre) {
            Apply(this, kModuleWet, work, n);
        }
        // Applied before the dry side is added, because the signal that passes while the module is
        // off does not get this gain in processSteady either.
        Apply(this, kModuleGain, work, n);
        Add(this, work, moduleDry, n);
    } else {
        MultiBufferCopy(work, moduleOff, numChannels, n);
    }
    EventFifoAdvance(clickEvents.get(), n);

    if (stage[kStageNoise].on) {
        RunWrapped(this, kStageNoise, n, RunNoise);
        Apply(this, kNoiseMonGain, buffers[kNoiseRemovedBuf], n);
        Apply(this, kNoiseMonFactor, buffers[kNoiseRemovedBuf], n);
    }
    RunGate(this, work, n);
    Apply(this, kGateMonGain, buffers[kGateMonitorBuf], n);
    Apply(this, kOutputGain, work, n);
    // Falls as kMonitorMix rises, so the normal signal gives way to the monitor sum added further
    // down.
    Apply(this, kNormalMix, work, n);

    // The monitor mix fades with its switch; "Pellago mon" and "Sorvane mon"
    // act through their factors.
    float* const* monitor = buffers[kStageDryBuf];
    // The last wrapped stage is done with this buffer, so the monitor sum can be built in it.
    MultiBufferZero(monitor, numChannels, n);
    if (stage[kStageModule].on && stage[kStageClick].on) {
        Add(this, monitor, buffers[kClickRemovedBuf], n);
    }
    if (stage[kStageModule].on && stage[kStageCrackle].on) {
        Add(this, monitor, buffers[kCrackleRemovedBuf], n);
    }
    Apply(this, kModuleMonGain, monitor, n);
    // Added behind the module's monitor gain, which must not reach it. It has no factor here,
    // since OnTindralMon passes the switch on to the hum stage's own monitor parameter.
    if (stage[kStageHum].on && Value(kRestTindralMon) != 0.0f) {
        Add(this, monitor, buffers[kHumRemovedBuf], n);
    }
    if (stage[kStageNoise].on) {
        Add(this, monitor, buffers[kNoiseRemovedBuf], n);
    }
    if (GateEnabled(this) && Value(kRestQuibbetMon) != 0.0f) {
        Add(this, monitor, buffers[kGateMonitorBuf], n);
    }
    Apply(this, kMonitorGain, monitor, n);
    Apply(this, kMonitorMix, monitor, n);
    Add(this, work, monitor, n);

    // Normal signal and monitor are already summed here, so the master fade covers both. The
    // bypass path is added after it, having had its own gain.
    if (!masterPre) {
        Apply(this, kMasterWet, work, n);
    }
    Add(this, work, dry, n);
    MultiBufferCopy(out, work, numChannels, n);
}

// ---- accessors

bool RestFx::GetOutputMeter(float* left, float* right) {
    PeakMeter* meter = outputMeter.get();
    // A mono chain has no channel 1 to read, so both results get the same level.
    if (numChannels == 1) {
        *left = *right = LevelDb(PeakMeterReadMax(meter), kRestFxMeterFloorDb);
    } else {
        *left = LevelDb(PeakMeterRead(meter, 0), kRestFxMeterFloorDb);
        *right = LevelDb(PeakMeterRead(meter, 1), kRestFxMeterFloorDb);
    }
    return PeakMeterTakeCount(meter);
}

void RestFx::GetClickEvents(ClickEvent* out, int* inOutCount, int channel) {
    EventFifoPop(clickEvents.get(), channel, out, inOutCount);
}

// The queue was made with one channel, so 0 is the channel that holds events.
void RestFx::GetGateEvents(ClickEvent* out, int* inOutCount, int channel) {
    EventFifoPop(gateEvents.get(), channel, out, inOutCount);
}

bool RestFx::GetGateMeter(float* minDb, float* maxDb) {
    return RestGateTakeDetectorRange(gate.get(), minDb, maxDb);
}

bool RestFx::GetGateLevels(float* smallestDb, float* largestDb) {
    return RestGateTakeGainRange(gate.get(), smallestDb, largestDb);
}

SpectFormat RestFx::GetNoiseStatus() const {
    return DenoiseGetSpectrumFormat(denoise.get());
}

// k picks the spectrum: 0 is the denoiser's input, 1 its output, 2 the noise. Another k gives
// false and leaves out as it was.
bool RestFx::GetNoiseSpectrum(int k, float* const* out) {
    switch (k) {
    case 0:
        return DenoiseReadInputSpectrum(denoise.get(), out);
    case 1:
        return DenoiseReadOutputSpectrum(denoise.get(), out);
    case 2:
        return DenoiseReadNoiseSpectrum(denoise.get(), out);
    default:
        return false;
    }
}

SpectFormat RestFx::GetAnalyserInfo() const {
    return SpectAnalyserGetFormat(analyser.get());
}

bool RestFx::GetAnalyserSpectrum(float* const* out) {
    return SpectAnalyserRead(analyser.get(), out);
}

// The flags guard no other data, so relaxed order is enough; a block may see one of them new and
// the other still old. Returns the position it was given.
bool RestFx::SetAnalyser(bool on, bool beforeHum) {
    analyserBeforeHum.store(beforeHum, std::memory_order_relaxed);
    analyserOn.store(on, std::memory_order_relaxed);
    return beforeHum;
}

// Works from the switches passed in, not from the current parameters, so it can be asked about a
// setting before it takes effect. The hum stage adds nothing to the sum.
int RestFx::ComputeLatency(bool clickOn, bool crackleOn, bool noiseOn, bool gateOn, int lookIndex) const {
    int latency = 0;
    if (clickOn) {
        latency += ClickRemoverGetLatency(click.get());
    }
    if (crackleOn) {
        latency += CrackleRemoverGetLatency(crackle.get());
    }
    if (noiseOn) {
        latency += static_cast<int>(DenoiseGetLatency(denoise.get()));
    }
    if (gateOn) {
        const float ms = LookAheadMs(static_cast<float>(lookIndex));
        // Cut to whole samples just as the constructor does for gateLookMax, so that with
        // everything on and the last choice the sum equals bypassMax. A look of 1.5 ms at 44100 Hz
        // would be 66.15 samples and count as 66.
        latency += static_cast<int>(ms * sampleRate / 1000.0f);
    }
    return latency;
}

void RestFx::SetLearnCallback(DenoiseLearnCallback callback, void* user) {
    DenoiseSetLearnCallback(denoise.get(), callback, user);
}

float RestFx::GetLearnedFloor(int channel, int index) const {
    // A channel that the denoiser does not have gives the lowest floor instead of being passed on.
    return channel >= 0 && channel < denoise->numChannels ? DenoiseGetFloor(denoise.get(), channel, index)
                                                          : kDenoiseFloorMinDb;
}
