/*
 * Parameter callbacks pass each new value to a remover and to its matching extractor, so that the
 * monitor outputs follow what the main path takes out. The audio runs through one of two routes:
 * `processSteady` skips the extractors while the monitor is off, and `processInterp` runs
 * everything, with extra gains that fade the monitor in or out. Both routes share the three
 * scratch buffers and depend on the order of their calls, because the removers overwrite the
 * signal that the extractors need. `MonitorBegin` prepares a monitor change and `MonitorEnd`
 * commits the flag that `processSteady` reads.
 */
#include "stages/hum/HumBuzz.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The cast goes through `Fx` because a void pointer must be turned back into the type it was made
// from before it can be cast down to the derived class.
HumBuzz* Self(void* owner) {
    return static_cast<HumBuzz*>(static_cast<Fx*>(owner));
}

/// Changes ramp or crossfade once the stage runs, and jump before.
bool Smooth(const HumBuzz* fx) {
    return FxIsCrossfading(fx);
}

bool IsOn(const FxParam* p) {
    return p->value != 0.0f;
}

void ForBothBanks(HumBuzz* fx, void (*set)(HumBank*, float, bool), float value) {
    set(fx->humRemover.get(), value, Smooth(fx));
    set(fx->humExtractor.get(), value, Smooth(fx));
}

/// Both combs take the value when they next run.
void ForBothCombs(HumBuzz* fx, DeBuzzParam which, float value) {
    FxParamSetPending(&fx->buzzRemover->param[which], value);
    FxParamSetPending(&fx->buzzExtractor->param[which], value);
}

// Switching off fades only the monitor switch and leaves the extractors running. Switching on
// clears the extractors and fades their inputs instead, so their filters start without a sudden
// step. These feed and switch gains are applied only in `processInterp`.
void MonitorBegin(InterpFx* owner) {
    auto* fx = static_cast<HumBuzz*>(owner);
    const bool smooth = Smooth(fx);
    InterpFxStartRamp(fx);
    if (!IsOn(&fx->param[kHumBuzzMonitor])) {
        RampGainSetTarget(fx->Gain(kHumBuzzMonitorSwitch), 0.0f, smooth);
        return;
    }
    // The extractors start from silence and fade in.
    BandLimitRemovedReset(fx->bandLimitRemoved.get());
    fx->buzzExtractor->Reset();
    HumBankReset(fx->humExtractor.get());
    for (const HumBuzzGain feed : {kHumBuzzBandLimitFeed, kHumBuzzHumFeed, kHumBuzzBuzzFeed}) {
        // An earlier fade-in leaves the feed at 1, so it is put back to 0 before the new ramp
        // starts.
        RampGainSetGain(fx->Gain(feed), 0.0f);
        RampGainSetTarget(fx->Gain(feed), 1.0f, smooth);
    }
    // An earlier switch-off left this gain at 0, which would mute the fade-in; the feeds alone do
    // the fading here.
    RampGainSetGain(fx->Gain(kHumBuzzMonitorSwitch), 1.0f);
}

void MonitorEnd(InterpFx* owner) {
    auto* fx = static_cast<HumBuzz*>(owner);
    fx->monitor = IsOn(&fx->param[kHumBuzzMonitor]);
}

void HumBuzzOnMonitor(FxParam*, void* owner) {
    HumBuzz* fx = Self(owner);
    // The order matters: the first command sets up the fade, the second commits the flag. Both
    // read the parameter when they run, not when they are posted.
    InterpFxPostCommand(fx, MonitorBegin);
    InterpFxPostCommand(fx, MonitorEnd);
}

void OnHumEnable(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    // Bypass makes the notch bank pass the signal unchanged and the band-pass bank give silence,
    // so switched-off hum removal adds nothing to the monitor.
    const bool bypass = !IsOn(p);
    HumBankSetBypass(fx->humRemover.get(), bypass, Smooth(fx));
    HumBankSetBypass(fx->humExtractor.get(), bypass, Smooth(fx));
}

void OnGain(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    RampGainSetTarget(fx->Gain(kHumBuzzMainGain), static_cast<float>(DbToLin(p->value)), Smooth(fx));
}

void OnMonitorGain(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    RampGainSetTarget(fx->Gain(kHumBuzzMonitorGainRamp), static_cast<float>(DbToLin(p->value)), Smooth(fx));
}

void OnHumFreq(FxParam* p, void* owner) {
    ForBothBanks(Self(owner), HumBankSetFundamental, p->value);
}

void OnHumHarmonics(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    // A value of 3.9 gives 3 harmonics.
    const int harmonics = std::clamp(static_cast<int>(p->value), 1, kHumHarmonics);
    HumBankSetHarmonics(fx->humRemover.get(), harmonics, Smooth(fx));
    HumBankSetHarmonics(fx->humExtractor.get(), harmonics, Smooth(fx));
}

void OnHumWidth(FxParam* p, void* owner) {
    ForBothBanks(Self(owner), HumBankSetWidth, p->value);
}

void OnBuzzEnable(FxParam* p, void* owner) {
    // The combs have a bypass parameter, so the switch is inverted: enable 1 sends 0.
    ForBothCombs(Self(owner), kDeBuzzBypass, IsOn(p) ? 0.0f : 1.0f);
}

void OnBuzzFreq(FxParam* p, void* owner) {
    ForBothCombs(Self(owner), kDeBuzzFreq, p->value);
}

void OnBuzzWidth(FxParam* p, void* owner) {
    ForBothCombs(Self(owner), kDeBuzzWidth, p->value);
}

void OnLowPassFreq(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    BandLimitSetLowPass(fx->bandLimit.get(), p->value, Smooth(fx));
    BandLimitRemovedSetLowPass(fx->bandLimitRemoved.get(), p->value, Smooth(fx));
}

void OnLowPassEnable(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    BandLimitEnableLowPass(fx->bandLimit.get(), IsOn(p), Smooth(fx));
    BandLimitRemovedEnableLowPass(fx->bandLimitRemoved.get(), IsOn(p), Smooth(fx));
}

void OnHighPassFreq(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    BandLimitSetHighPass(fx->bandLimit.get(), p->value, Smooth(fx));
    BandLimitRemovedSetHighPass(fx->bandLimitRemoved.get(), p->value, Smooth(fx));
}

void OnHighPassEnable(FxParam* p, void* owner) {
    HumBuzz* fx = Self(owner);
    BandLimitEnableHighPass(fx->bandLimit.get(), IsOn(p), Smooth(fx));
    BandLimitRemovedEnableHighPass(fx->bandLimitRemoved.get(), IsOn(p), Smooth(fx));
}

struct HumBuzzParamRow {
    float min;
    float max;
    float def;
    FxParamCallback callback;
};

// The rows must stay in `HumBuzzParam` order, since the constructor pairs row i with parameter i.
// A missing row would still compile and be filled with zeros, leaving that parameter without a
// range or callback.
constexpr HumBuzzParamRow kParamRows[kHumBuzzNumParams] = {
    {0.0f, 1.0f, 0.0f, HumBuzzOnMonitor},
    {0.0f, 1.0f, 0.0f, OnHumEnable},
    {-12.0f, 12.0f, 0.0f, OnGain},
    {-12.0f, 12.0f, 0.0f, OnMonitorGain},
    {20.0f, 200.0f, 60.0f, OnHumFreq},
    {1.0f, 10.0f, 1.0f, OnHumHarmonics},
    {0.05f, 0.2f, 0.1f, OnHumWidth},
    {0.0f, 1.0f, 0.0f, OnBuzzEnable},
    {20.0f, 200.0f, 60.0f, OnBuzzFreq},
    {10.0f, 100.0f, 40.0f, OnBuzzWidth},
    {20.0f, 20000.0f, 8000.0f, OnLowPassFreq},
    {0.0f, 1.0f, 0.0f, OnLowPassEnable},
    {20.0f, 20000.0f, 40.0f, OnHighPassFreq},
    {0.0f, 1.0f, 0.0f, OnHighPassEnable},
};

} // namespace

HumBuzz::HumBuzz(float rate, int numChannels) : InterpFx(rate, numChannels, 2 * numChannels, "HumBuzz") {
    useControlBlocks = true;
    noControlTick = false;
    FxSetControlBlockLength(this, kHumBuzzControlBlock);
    // Returning here leaves the parameters unregistered, which `IsComplete` reports as failure.
    if (numChannels < 1 || numChannels > kHumBuzzMaxChannels || !params.items || !commands.buffer) {
        return;
    }
    humRemover.reset(HumBankCreate(rate, numChannels, kHumNotch));
    humExtractor.reset(HumBankCreate(rate, numChannels, kHumBandPass));
    buzzRemover.reset(DeBuzzFxCreate(rate, numChannels, kDeBuzzRemove));
    buzzExtractor.reset(DeBuzzFxCreate(rate, numChannels, kDeBuzzExtract));
    bandLimit.reset(BandLimitInit(numChannels, rate));
    bandLimitRemoved.reset(BandLimitRemovedInit(numChannels, rate));
    bool made = humRemover && humExtractor && buzzRemover && buzzExtractor && bandLimit && bandLimitRemoved;
    for (auto& gain : gains) {
        gain.reset(RampGainCreate(numChannels));
        made = made && gain;
    }
    const auto channels = static_cast<size_t>(numChannels);
    // Two channels take 3072 floats. Channel 1 starts at 1536, with `extracted` at 2048 and
    // `removed` at 2560.
    scratch.memory = MemArray<float>(3 * channels * kHumBuzzControlBlock);
    if (!made || !scratch.memory) {
        return; // nothing may run on missing parts; `IsComplete` reports it
    }
    for (size_t ch = 0; ch < channels; ++ch) {
        float* base = scratch.memory.data() + 3 * ch * kHumBuzzControlBlock;
        scratch.main[ch] = base;
        scratch.extracted[ch] = base + kHumBuzzControlBlock;
        scratch.removed[ch] = base + 2 * kHumBuzzControlBlock;
    }
    for (int i = 0; i < kHumBuzzNumParams; ++i) {
        const HumBuzzParamRow& row = kParamRows[i];
        FxParamInit(&param[i], this, "", row.min, row.max, row.def, row.callback, true);
    }
    // This comes last because `rampLengthChanged` does nothing until the parameters are
    // registered. At 48000 Hz, 10 ms is 480 samples.
    InterpFxSetRampLength(this, static_cast<size_t>(SamplesTrunc(rate, kHumBuzzRampMs)));
}

HumBuzz::~HumBuzz() = default;

bool HumBuzz::IsComplete() const {
    // Parameters are registered only after every part has been made, so the full count also
    // vouches for the banks, combs, band limiters and gains.
    return static_cast<bool>(scratch.memory) && params.count == kHumBuzzNumParams;
}

// Clears the filters and combs only; the ramped gains and the `monitor` flag keep their state.
// Every part must exist.
void HumBuzz::classReset() {
    HumBankReset(humRemover.get());
    HumBankReset(humExtractor.get());
    buzzRemover->Reset();
    buzzExtractor->Reset();
    BandLimitReset(bandLimit.get());
    BandLimitRemovedReset(bandLimitRemoved.get());
}

void HumBuzz::rampLengthChanged() {
    // The handles below may be empty while construction is unfinished or has failed.
    if (!IsComplete()) {
        return;
    }
    HumBankSetRampLen(humRemover.get(), rampLen);
    HumBankSetRampLen(humExtractor.get(), rampLen);
    const auto xfadeLen = static_cast<int>(rampLen);
    // The main limiter and its removed-part counterpart get the same length, so their crossfades
    // stay in step.
    for (IirXfadeSet* set :
         {bandLimit->lowPass.set.get(), bandLimit->highPass.set.get(),
          bandLimitRemoved->belowHighPass.set.get(), bandLimitRemoved->aboveLowPass.set.get()}) {
        IirXfadeSetLength(set, xfadeLen);
    }
    for (auto& gain : gains) {
        RampGainSetRampLen(gain.get(), rampLen);
    }
}

void HumBuzz::processSteady(float* const* in, float* const* out, size_t n) {
    const int channels = NumChannels();
    float* const* monitorOut = out + channels;
    // With the monitor off, the band limiter moves the signal to `out` and the other steps work
    // there in place, without scratch.
    if (!monitor) {
        BandLimitProcess(bandLimit.get(), in, out, n);
        HumBankProcess(humRemover.get(), out, out, n);
        FxProcess(buzzRemover.get(), out, out, n);
        RampGainProcess(Gain(kHumBuzzMainGain), out, out, n);
        MultiBufferZero(monitorOut, channels, n);
        return;
    }
    float* const* a = scratch.main;
    float* const* b = scratch.extracted;
    float* const* c = scratch.removed;
    BandLimitProcess(bandLimit.get(), in, a, n);
    BandLimitRemovedProcess(bandLimitRemoved.get(), in, c, n);
    // The extractor must read `a` before the notches overwrite it on the next line.
    HumBankProcess(humExtractor.get(), a, b, n);
    HumBankProcess(humRemover.get(), a, a, n);
    // The comb writes to `out`, not `a`, so that `buzzExtractor` can still read its input from `a`
    // below.
    FxProcess(buzzRemover.get(), a, out, n);
    RampGainProcess(Gain(kHumBuzzMainGain), out, out, n);
    // `b` is added to the sum now because the buzz extractor reuses it.
    MultiBufferAdd(c, b, channels, n);
    FxProcess(buzzExtractor.get(), a, b, n);
    MultiBufferAdd(c, b, channels, n);
    RampGainProcess(Gain(kHumBuzzMonitorGainRamp), c, monitorOut, n);
}

void HumBuzz::processInterp(float* const* in, float* const* out, size_t n) {
    const int channels = NumChannels();
    float* const* a = scratch.main;
    float* const* b = scratch.extracted;
    float* const* c = scratch.removed;
    BandLimitProcess(bandLimit.get(), in, a, n);
    // `b` serves three times as a faded copy of an extractor's input. Each copy is taken before
    // the matching remover changes `a`, and each result reaches `c` before `b` is filled again.
    RampGainProcess(Gain(kHumBuzzBandLimitFeed), in, b, n);
    BandLimitRemovedProcess(bandLimitRemoved.get(), b, c, n);
    RampGainProcess(Gain(kHumBuzzHumFeed), a, b, n);
    HumBankProcess(humRemover.get(), a, a, n);
    HumBankProcess(humExtractor.get(), b, b, n);
    MultiBufferAdd(c, b, channels, n);
    RampGainProcess(Gain(kHumBuzzBuzzFeed), a, b, n);
    FxProcess(buzzRemover.get(), a, a, n);
    RampGainProcess(Gain(kHumBuzzMainGain), a, out, n);
    FxProcess(buzzExtractor.get(), b, b, n);
    MultiBufferAdd(c, b, channels, n);
    RampGainProcess(Gain(kHumBuzzMonitorGainRamp), c, c, n);
    // The switch acts after the monitor gain and leaves the main outputs alone, so a monitor
    // change is not heard there.
    RampGainProcess(Gain(kHumBuzzMonitorSwitch), c, out + channels, n);
}

HumBuzz* HumBuzzCreate(float sampleRate, int numChannels) {
    HumBuzz* fx = MemNew<HumBuzz>(sampleRate, numChannels);
    // An incomplete object is deleted here, so callers get either a working stage or null.
    if (fx && !fx->IsComplete()) {
        MemDelete(fx);
        return nullptr;
    }
    return fx;
}

void HumBuzzFree(HumBuzz* fx) {
    MemDelete(fx);
}
