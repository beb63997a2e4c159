/*
 * Runs the gate's signal path and turns its parameter changes into settings of the detector, gain
 * computer, look-ahead and key filter. The enable and listen switches each queue a begin command,
 * which starts the four crossfade gains, and an end command, which commits the new state to a
 * flag. Between the two, `processInterp` mixes dry input, processed signal and key; otherwise
 * `processSteady` picks one of them by the committed flags. Both go through `processCore`, which
 * leaves the key in the listen buffers for them to use.
 */
#include "stages/gate/DynCFx.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Goes through `Fx` because a void pointer has to be cast back to the type it was stored as; the
// second cast then reaches the derived object.
DynCFx* Self(void* owner) {
    return static_cast<DynCFx*>(static_cast<Fx*>(owner));
}

bool SwitchedOn(const FxParam& p) {
    return p.value != 0.0f;
}

/// The switches that crossfade, each with the state it starts from.
enum DynSwitch : int {
    kEnableOn = 0,
    kEnableOnListening = 1,
    kEnableOff = 2,
    kEnableOffListening = 3,
    kListenOnEnabled = 4,
    kListenOnDisabled = 5,
    kListenOffEnabled = 6,
    kListenOffDisabled = 7,
};

/// One crossfade gain's course over a switch: set to `from` at once, then
/// ramped to `to` (a jump while not crossfading), or left as it is.
struct GainCourse {
    float from = 0.0f;
    float to = 0.0f;
    bool keep = false;
};

constexpr GainCourse Ramp(float from, float to) {
    return {from, to, false};
}
constexpr GainCourse Set(float value) {
    return {value, value, false};
}
// Leaves a gain where the previous switch ended. When listening comes on over a running effect,
// for example, the dry gain stays at the 0 that `kEnableOn` ramped it to.
constexpr GainCourse kKeep{0.0f, 0.0f, true};

/// During a switch the main output is dry x input + wet x core(feed x input)
/// + listen x key, the key being taken from the fed input. Every course starts
/// from what the output was and ends on what the steady process gives
/// afterwards, so a steady input never jumps: the key is faded in with the
/// feed when the effect comes on (the gate's key is its look-ahead, which
/// starts out silent), the core is fed the whole input while the key is heard
/// on a running effect, and while the effect is off, where the steady process
/// ignores the listen mode, switching it changes nothing that is heard.
constexpr GainCourse kCrossfades[][kDynNumGains] = {
    //  feed          wet           dry           listen
    {Ramp(0, 1), Set(1), Ramp(1, 0), Set(0)},     // kEnableOn
    {Ramp(0, 1), Set(0), Ramp(1, 0), Ramp(0, 1)}, // kEnableOnListening
    {Set(1), Ramp(1, 0), Ramp(0, 1), Set(0)},     // kEnableOff
    {Set(1), Set(0), Ramp(0, 1), Ramp(1, 0)},     // kEnableOffListening
    {Set(1), Ramp(1, 0), kKeep, Ramp(0, 1)},      // kListenOnEnabled
    {Set(0), Set(0), Set(1), Set(0)},             // kListenOnDisabled
    {Set(1), Ramp(0, 1), Set(0), Ramp(1, 0)},     // kListenOffEnabled
    {Set(0), Set(0), Set(1), Set(0)},             // kListenOffDisabled
};
// `DynSwitch` values index the rows, so both orders have to agree. This checks the number of rows
// only, not their order.
static_assert(std::size(kCrossfades) == kListenOffDisabled + 1);

void StartCrossfade(DynCFx* fx, DynSwitch which) {
    InterpFxStartRamp(fx);
    const bool glide = FxIsCrossfading(fx);
    for (int g = 0; g < kDynNumGains; ++g) {
        const GainCourse& course = kCrossfades[which][g];
        if (!course.keep) {
            RampGainSetGain(fx->crossfade[g].get(), course.from);
            RampGainSetTarget(fx->crossfade[g].get(), course.to, glide);
        }
    }
}

// The new enable state is read from the parameter when the command runs, but the listen state from
// the committed flag, because the crossfade has to start from what is being heard now.
void BeginEnable(InterpFx* base) {
    DynCFx* fx = static_cast<DynCFx*>(base);
    const bool on = SwitchedOn(fx->param.enable);
    if (on) {
        // The look-ahead still holds what it delayed when the effect went off;
        // coming back on must not play that again.
        MultiDelayClear(fx->lookAhead.get());
    }
    const DynSwitch which = on ? (fx->listening ? kEnableOnListening : kEnableOn)
                               : (fx->listening ? kEnableOffListening : kEnableOff);
    StartCrossfade(fx, which);
}

// Until this runs, `enabled` holds the old state, which a listen switch also goes by. The reset
// hook is called only after switching off, when the wet and listen gains have ended at 0 and
// nothing it changes in the core can be heard.
void EndEnable(InterpFx* base) {
    DynCFx* fx = static_cast<DynCFx*>(base);
    fx->enabled = SwitchedOn(fx->param.enable);
    if (!fx->enabled) {
        fx->resetHook();
    }
}

void BeginListen(InterpFx* base) {
    DynCFx* fx = static_cast<DynCFx*>(base);
    const bool on = SwitchedOn(fx->param.listen);
    const DynSwitch which = on ? (fx->enabled ? kListenOnEnabled : kListenOnDisabled)
                               : (fx->enabled ? kListenOffEnabled : kListenOffDisabled);
    StartCrossfade(fx, which);
}

void EndListen(InterpFx* base) {
    DynCFx* fx = static_cast<DynCFx*>(base);
    fx->listening = SwitchedOn(fx->param.listen);
}

// The order of the two commands matters: the begin command picks its table row before the end
// command overwrites the committed flag.
void DynCFxOnEnable(FxParam*, void* owner) {
    InterpFxPostCommand(Self(owner), BeginEnable);
    InterpFxPostCommand(Self(owner), EndEnable);
}

void DynCFxOnListen(FxParam*, void* owner) {
    InterpFxPostCommand(Self(owner), BeginListen);
    InterpFxPostCommand(Self(owner), EndListen);
}

void OnKnee(FxParam* p, void* owner) {
    DynCompSetKnee(Self(owner)->comp.get(), p->value);
}

void OnThreshold(FxParam* p, void* owner) {
    DynCompSetThreshold(Self(owner)->comp.get(), p->value);
}

void OnRatio(FxParam* p, void* owner) {
    DynCFx* fx = Self(owner);
    // An expander ratio of 2.5 is passed on as 0.4. The parameter's range starts at 1, so the
    // divisor is never 0 within it.
    DynCompSetRatio(fx->comp.get(), fx->expander ? 1.0f / p->value : p->value);
}

void OnGain(FxParam* p, void* owner) {
    DynCompSetGain(Self(owner)->comp.get(), p->value);
}

void OnAttack(FxParam* p, void* owner) {
    DynCompSetAttack(Self(owner)->comp.get(), p->value);
}

void OnRelease(FxParam* p, void* owner) {
    DynCompSetRelease(Self(owner)->comp.get(), p->value);
}

void OnLookAhead(FxParam* p, void* owner) {
    DynCFx* fx = Self(owner);
    // At 48000 Hz, 5 ms gives 240 samples. The constructor sizes the delay line with the same
    // conversion for the longest look-ahead, so the top of the parameter's range fits.
    MultiDelaySetDelay(fx->lookAhead.get(), SamplesTrunc(fx->sampleRate, p->value), FxIsCrossfading(fx));
}

void OnPeakDetection(FxParam* p, void* owner) {
    LevelDetectorSetMode(Self(owner)->detector.get(), p->value == 0.0f ? kLevelEnergy : kLevelPeak);
}

void OnSideChainMode(FxParam* p, void* owner) {
    DynCFx* fx = Self(owner);
    if (static_cast<int>(p->value) == kDynKeyDirect) {
        for (MemArray<float>& buffer : fx->listenBuffers) {
            buffer.clear();
        }
    }
}

void DynCFxOnSideChainType(FxParam* p, void* owner) {
    DynCFx* fx = Self(owner);
    EqObjSetType(fx->keyFilter.get(), static_cast<int>(p->value), FxIsCrossfading(fx));
}

// Serves both the frequency and the q parameter: a change of either hands over a whole design, so
// both values are read afresh rather than taken from the parameter that called.
void DynCFxOnSideChainFilter(FxParam*, void* owner) {
    DynCFx* fx = Self(owner);
    const EqDesign design{.sampleRate = fx->sampleRate,
                          .freq = fx->param.sideChainFreq.value,
                          .q = fx->param.sideChainQ.value,
                          .gainDb = 0.0f,
                          .gain = 1.0f};
    EqObjSetDesign(fx->keyFilter.get(), design, FxIsCrossfading(fx));
}

struct ParamRow {
    FxParam DynCFx::Params::*member;
    float min;
    float max;
    float def;
    FxParamCallback callback;
};

// The constructor registers the rows from top to bottom, so they have to follow
// `DynCFxParamIndex`. A row too many does not compile, but a row too few would leave a null member
// pointer at the end.
constexpr ParamRow kParamRows[kDynNumParams] = {
    {&DynCFx::Params::enable, 0.0f, 1.0f, 1.0f, DynCFxOnEnable},
    {&DynCFx::Params::knee, 0.0f, 24.0f, 0.0f, OnKnee},
    {&DynCFx::Params::threshold, -72.0f, 0.0f, -30.0f, OnThreshold},
    {&DynCFx::Params::ratio, 1.0f, 50.0f, 2.5f, OnRatio},
    {&DynCFx::Params::gain, -24.0f, 24.0f, 0.0f, OnGain},
    {&DynCFx::Params::attack, 0.1f, 1000.0f, 2.0f, OnAttack},
    {&DynCFx::Params::release, 1.0f, 2000.0f, 5.0f, OnRelease},
    {&DynCFx::Params::lookAhead, 0.0f, 5.0f, 0.0f, OnLookAhead},
    {&DynCFx::Params::peakDetection, 0.0f, 1.0f, 1.0f, OnPeakDetection},
    {&DynCFx::Params::sideChainMode, 0.0f, 7.0f, 0.0f, OnSideChainMode},
    {&DynCFx::Params::listen, 0.0f, 1.0f, 0.0f, DynCFxOnListen},
    {&DynCFx::Params::sideChainType, 0.0f, 12.0f, static_cast<float>(kEqBandpass), DynCFxOnSideChainType},
    {&DynCFx::Params::sideChainFreq, 20.0f, 20000.0f, 1000.0f, DynCFxOnSideChainFilter},
    {&DynCFx::Params::sideChainQ, 0.01f, 4.0f, 1.0f, DynCFxOnSideChainFilter},
};

/// The key of channel c: a side-chain input when the mode asks for one and
/// the effect has any (one per channel, or one for all), else the main input.
const float* KeyOf(const DynCFx* fx, const float* const* in, int c, int mode) {
    const bool external = fx->numSc > 0 && mode >= kDynKeyExternalFirst;
    if (!external) {
        return in[c];
    }
    // Side-chain inputs follow the main ones in `in`. With two main channels and one side-chain
    // input both channels read in[2]; with two side-chain inputs channel 1 reads in[3].
    return in[fx->numIn + (fx->numSc == fx->numIn ? c : 0)];
}

} // namespace

DynCFx::DynCFx(float rate, int numChannels) : InterpFx(rate, numChannels, numChannels, "DynCFx") {
    // Returning early leaves `complete` false, which is how a bad channel count or a failed base
    // allocation reaches `DynCFxCreate`.
    const bool baseComplete = params.items && commands.buffer;
    if (numChannels < 1 || numChannels > kDynCFxMaxChannels || !baseComplete) {
        return;
    }
    // At 44100 Hz, 66.15 samples are cut to 66. The lower bound of 1 matters at very low rates,
    // where 1.5 ms is less than one sample.
    detectionPeriod = std::max(SamplesTrunc(std::trunc(rate), kDynDetectionMs), 1);
    detector.reset(LevelDetectorCreate(numChannels, detectionPeriod));
    if (detector) {
        comp.reset(DynCompCreate(rate, numChannels, kDynDetectionMs, detector.get()));
    }
    lookAhead.reset(MultiDelayCreate(numChannels, SamplesTrunc(rate, kDynMaxLookAheadMs)));
    keyFilter.reset(EqObjCreate(kEqBandpass, numChannels));
    bool buffersMade = true;
    for (int c = 0; c < numChannels; ++c) {
        listenBuffers[c] = MemArray<float>(kDynCFxBlock);
        dryBuffers[c] = MemArray<float>(kDynCFxBlock);
        listenData[c] = listenBuffers[c].data();
        dryData[c] = dryBuffers[c].data();
        buffersMade = buffersMade && listenData[c] && dryData[c];
    }
    bool gainsMade = true;
    for (auto& g : crossfade) {
        g.reset(RampGainCreate(numChannels));
        gainsMade = gainsMade && g;
    }
    // The detector needs no test of its own, because `comp` is created only when the detector
    // exists.
    complete = comp && lookAhead && keyFilter && buffersMade && gainsMade;
    if (!complete) {
        return;
    }
    // Registration waits until every part exists, since the callbacks use the gain computer,
    // look-ahead, detector and key filter without testing for null.
    for (const ParamRow& row : kParamRows) {
        FxParamInit(&(param.*row.member), this, "", row.min, row.max, row.def, row.callback, true);
    }
    useControlBlocks = true;
    noControlTick = true;
    FxSetControlBlockLength(this, kDynCFxBlock);
    InterpFxSetRampLength(this, static_cast<size_t>(SamplesTrunc(rate, kDynCrossfadeMs)));
    Reset();
}

DynCFx::~DynCFx() = default;

// The crossfade gains and the committed switch flags are not touched here.
void DynCFx::classReset() {
    EqObjReset(keyFilter.get());
    DynCompReset(comp.get());
    MultiDelayClear(lookAhead.get());
}

// These lengths have to match the base's ramp. A gain still moving when the end command commits
// the switch would be cut off by the steady process, and the output would jump.
void DynCFx::rampLengthChanged() {
    EqObjSetInterpCount(keyFilter.get(), rampLen);
    for (auto& g : crossfade) {
        RampGainSetRampLen(g.get(), rampLen);
    }
    MultiDelaySetFadeLen(lookAhead.get(), rampLen);
}

// `out` may be the same memory as the main channels of `in`, as it is when called from
// `processInterp`. The listen buffers are filled from their start, which is why n may not exceed
// their 1024 samples.
void DynCFx::processCore(float* const* in, float* const* out, size_t n) {
    const int channels = numIn;
    const int mode = static_cast<int>(param.sideChainMode.value);
    const float* key[kDynCFxMaxChannels] = {};
    const float* src[kDynCFxMaxChannels] = {};
    float* dst[kDynCFxMaxChannels] = {};
    float* heard[kDynCFxMaxChannels] = {};
    for (int c = 0; c < channels; ++c) {
        key[c] = KeyOf(this, in, c, mode);
        src[c] = in[c];
        dst[c] = out[c];
        heard[c] = listenData[c];
    }
    while (n > 0) {
        // Detection, delay and gain all finish one chunk before the next begins, so the gain
        // computer sees the levels in step with the samples it is applied to.
        const size_t chunk = DynCompNextChunk(comp.get(), n);
        if (mode == kDynKeyDirect) {
            MultiBufferCopy(heard, key, channels, chunk);
            LevelDetectorProcess(detector.get(), key, chunk);
        } else if (mode < kDynKeyHeld) {
            EqObjProcess(keyFilter.get(), key, heard, chunk);
            LevelDetectorProcess(detector.get(), heard, chunk);
        }
        // Has to come after detection: when `in` and `out` share memory, this write replaces the
        // key that the detector reads.
        MultiDelayProcess(lookAhead.get(), src, dst, chunk);
        DynCompApply(comp.get(), dst, chunk);
        for (int c = 0; c < channels; ++c) {
            key[c] += chunk;
            src[c] += chunk;
            dst[c] += chunk;
            heard[c] += chunk;
        }
        n -= chunk;
    }
}

void DynCFx::processSteady(float* const* in, float* const* out, size_t n) {
    if (enabled) {
        // The core also runs while listening, although its output is then overwritten, because it
        // is what fills the listen buffers and keeps the gain and look-ahead going.
        processCore(in, out, n);
        if (listening) {
            MultiBufferCopy(out, listenData, numIn, n);
        }
    } else {
        MultiBufferCopy(out, in, numIn, n);
    }
}

void DynCFx::processInterp(float* const* in, float* const* out, size_t n) {
    const int channels = numIn;
    // The dry part is saved before anything is written to `out`, so the mix still has the input
    // even where `in` and `out` share memory.
    RampGainProcess(crossfade[kDynGainDry].get(), in, dryData, n);
    RampGainProcess(crossfade[kDynGainFeed].get(), in, out, n);
    float* coreIn[kFxMaxChannels] = {};
    std::copy_n(out, channels, coreIn);
    // Main channels come from the faded input now in `out`, side-chain inputs unfaded from `in`.
    // With two channels and one side-chain input this gives {out[0], out[1], in[2]}, the layout
    // `KeyOf` expects.
    std::copy_n(in + channels, std::min(numSc, kFxMaxChannels - channels), coreIn + channels);
    processCore(coreIn, out, n);
    // For `kEnableOn`, feed 0 and dry 1 make the output start as the plain input; feed 1 and dry 0
    // make it end as the core's output, with wet at 1 throughout.
    RampGainProcess(crossfade[kDynGainWet].get(), out, out, n);
    MultiBufferAdd(out, dryData, channels, n);
    // The key can be scaled in place because the core has finished detecting on it for this block.
    RampGainProcess(crossfade[kDynGainListen].get(), listenData, listenData, n);
    MultiBufferAdd(out, listenData, channels, n);
}

DynCFx* DynCFxCreate(float sampleRate, int numChannels) {
    DynCFx* fx = MemNew<DynCFx>(sampleRate, numChannels);
    // A constructor has no return value, so a partly built object is recognised by its flag and
    // freed here.
    if (fx && !fx->complete) {
        DynCFxFree(fx);
        return nullptr;
    }
    return fx;
}

void DynCFxFree(DynCFx* fx) {
    MemDelete(fx);
}

// During a switch crossfade this still gives the old state, which can differ from the enable
// parameter.
bool DynCFxIsEnabled(const DynCFx* fx) {
    return fx->enabled;
}

bool DynCFxIsListening(const DynCFx* fx) {
    return fx->listening;
}
