#include "stages/hum/DeBuzzFx.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct DeBuzzParamRow {
    float min;
    float max;
    float def;
    FxParamCallback callback;
};

DeBuzzFx* Self(void* owner) {
    return static_cast<DeBuzzFx*>(static_cast<Fx*>(owner));
}

DeBuzzCoefs Minus(const DeBuzzCoefs& a, const DeBuzzCoefs& b) {
    return {a.G - b.G, a.c - b.c, a.k - b.k};
}

DeBuzzCoefs Scaled(const DeBuzzCoefs& a, double s) {
    return {a.G * s, a.c * s, a.k * s};
}

/// Steps that take the coefficients from where they are to `target` over one ramp.
void GlideTo(DeBuzzFx* fx, const DeBuzzCoefs& target) {
    if (FxIsCrossfading(fx)) {
        fx->step = Scaled(Minus(target, fx->coefs), 1.0 / static_cast<double>(fx->rampLen));
        InterpFxStartRamp(fx);
    } else {
        fx->coefs = target;
        fx->step = {0.0, 0.0, 0.0};
    }
}

void SwitchDelay(DeBuzzFx* fx) {
    fx->delay = std::clamp(DeBuzzFxDelayFor(fx->sampleRate, fx->param[kDeBuzzFreq].value), 1, fx->ringSize);
    fx->readIndex = (fx->writeIndex - fx->delay) & fx->ringMask;
}

void BypassBegin(InterpFx* owner) {
    auto* fx = static_cast<DeBuzzFx*>(owner);
    GlideTo(fx, DeBuzzFxCoefficients(fx));
}

void BypassEnd(InterpFx* owner) {
    auto* fx = static_cast<DeBuzzFx*>(owner);
    fx->bypassed = fx->param[kDeBuzzBypass].value != 0.0f;
}

/// A new delay would click with the comb's feedback running, so G and c glide
/// to 0 first (k stays), the delay switches, and they glide back.
void FreqFadeOut(InterpFx* owner) {
    auto* fx = static_cast<DeBuzzFx*>(owner);
    fx->saved = fx->coefs;
    GlideTo(fx, {0.0, 0.0, fx->coefs.k});
}

void FreqSwitch(InterpFx* owner) {
    SwitchDelay(static_cast<DeBuzzFx*>(owner));
}

/// Back to the feedback of the old delay: the teeth are a little off their
/// width until the next width or bypass change designs them again.
void FreqFadeIn(InterpFx* owner) {
    auto* fx = static_cast<DeBuzzFx*>(owner);
    GlideTo(fx, {fx->saved.G, fx->saved.c, fx->coefs.k});
}

void DeBuzzFxOnBypass(FxParam*, void* owner) {
    DeBuzzFx* fx = Self(owner);
    InterpFxPostCommand(fx, BypassBegin);
    InterpFxPostCommand(fx, BypassEnd);
}

void DeBuzzFxOnFreq(FxParam*, void* owner) {
    DeBuzzFx* fx = Self(owner);
    if (!FxIsCrossfading(fx)) {
        SwitchDelay(fx);
        return;
    }
    InterpFxPostCommand(fx, FreqFadeOut);
    InterpFxPostCommand(fx, FreqSwitch);
    InterpFxPostCommand(fx, FreqFadeIn);
}

void DeBuzzFxOnWidth(FxParam*, void* owner) {
    DeBuzzFx* fx = Self(owner);
    GlideTo(fx, DeBuzzFxCoefficients(fx));
}

constexpr DeBuzzParamRow kParamRows[kDeBuzzNumParams] = {
    {0.0f, 1.0f, 0.0f, DeBuzzFxOnBypass},
    {20.0f, 200.0f, 60.0f, DeBuzzFxOnFreq},
    {1.0f, 100.0f, 10.0f, DeBuzzFxOnWidth},
};

/// The comb of step 1 over n samples; with `glide` the coefficients take their
/// step after each sample, every channel walking the same path.
template <bool glide>
void Comb(DeBuzzFx* fx, float* const* in, float* const* out, size_t n) {
    const int32_t mask = fx->ringMask;
    DeBuzzCoefs reached = fx->coefs;
    for (int ch = 0; ch < fx->numOut; ++ch) {
        float* ring = fx->rings[ch];
        const float* x = in[ch];
        float* y = out[ch];
        int32_t read = fx->readIndex;
        int32_t write = fx->writeIndex;
        DeBuzzCoefs c = fx->coefs;
        for (size_t i = 0; i < n; ++i) {
            const double delayed = static_cast<double>(ring[read]);
            const double w = static_cast<double>(x[i]) + c.G * delayed;
            ring[write] = static_cast<float>(w);
            y[i] = static_cast<float>(c.k * (w + c.c * delayed));
            read = (read + 1) & mask;
            write = (write + 1) & mask;
            if constexpr (glide) {
                c.G += fx->step.G;
                c.c += fx->step.c;
                c.k += fx->step.k;
            }
        }
        reached = c;
    }
    const auto advance = static_cast<int32_t>(n & static_cast<size_t>(mask));
    fx->readIndex = (fx->readIndex + advance) & mask;
    fx->writeIndex = (fx->writeIndex + advance) & mask;
    fx->coefs = reached;
}

/// While bypassed the rings go on recording the input, so that a comb switched
/// back on finds the signal of one period ago there: a ring left as it was
/// would hold silence or old audio, and the comb's first echo of it would click.
void Record(DeBuzzFx* fx, float* const* in, size_t n) {
    const int32_t mask = fx->ringMask;
    for (int ch = 0; ch < fx->numOut; ++ch) {
        float* ring = fx->rings[ch];
        int32_t write = fx->writeIndex;
        for (size_t i = 0; i < n; ++i) {
            ring[write] = in[ch][i];
            write = (write + 1) & mask;
        }
    }
    const auto advance = static_cast<int32_t>(n & static_cast<size_t>(mask));
    fx->readIndex = (fx->readIndex + advance) & mask;
    fx->writeIndex = (fx->writeIndex + advance) & mask;
}

} // namespace

DeBuzzFx::DeBuzzFx(float rate, int numChannels, DeBuzzMode combMode)
    : InterpFx(rate, numChannels, numChannels, "DeBuzzFx"), mode(combMode) {
    const bool baseComplete = params.items && commands.buffer;
    maxDelay = static_cast<int32_t>(rate / kDeBuzzLowestHz);
    // Sized for the longest delay that rounding can give, which may lie one
    // above the maximum delay.
    ringSize = NextPow2(std::max(maxDelay, DeBuzzFxDelayFor(rate, kDeBuzzLowestHz)));
    ringMask = ringSize - 1;
    const auto ring = static_cast<size_t>(ringSize);
    ringMemory = MemArray<float>(static_cast<size_t>(numOut) * ring);
    for (size_t ch = 0; ringMemory && ch < static_cast<size_t>(numOut); ++ch) {
        rings[ch] = ringMemory.data() + ch * ring;
    }
    InterpFxSetRampLength(this, static_cast<size_t>(SamplesTrunc(rate, kDeBuzzRampMs)));
    if (!baseComplete || !ringMemory) {
        return; // nothing may run on missing rings; `IsComplete` reports it
    }
    for (int i = 0; i < kDeBuzzNumParams; ++i) {
        const DeBuzzParamRow& row = kParamRows[i];
        FxParamInit(&param[i], this, "", row.min, row.max, row.def, row.callback, true);
    }
}

DeBuzzFx::~DeBuzzFx() = default;

bool DeBuzzFx::IsComplete() const {
    return static_cast<bool>(ringMemory) && params.count == kDeBuzzNumParams;
}

void DeBuzzFx::classReset() {
    ringMemory.clear();
    // A reset may cut a glide short: the comb would keep half-faded
    // coefficients (no notch, a lower gain) for good. It restarts on the
    // delay and coefficients of the current settings instead.
    SwitchDelay(this);
    coefs = DeBuzzFxCoefficients(this);
    step = {0.0, 0.0, 0.0};
}

void DeBuzzFx::processInterp(float* const* in, float* const* out, size_t n) {
    Comb<true>(this, in, out, n);
}

void DeBuzzFx::processSteady(float* const* in, float* const* out, size_t n) {
    if (!bypassed) {
        Comb<false>(this, in, out, n);
        return;
    }
    Record(this, in, n);
    if (mode == kDeBuzzRemove) {
        MultiBufferCopy(out, in, numOut, n);
    } else {
        MultiBufferZero(out, numOut, n);
    }
}

DeBuzzFx* DeBuzzFxCreate(float sampleRate, int numChannels, DeBuzzMode mode) {
    DeBuzzFx* fx = MemNew<DeBuzzFx>(sampleRate, numChannels, mode);
    if (fx && !fx->IsComplete()) {
        MemDelete(fx);
        return nullptr;
    }
    return fx;
}

void DeBuzzFxFree(DeBuzzFx* fx) {
    MemDelete(fx);
}

DeBuzzCoefs DeBuzzFxCoefficients(const DeBuzzFx* fx) {
    const bool remove = fx->mode == kDeBuzzRemove;
    if (fx->param[kDeBuzzBypass].value != 0.0f) {
        return {0.0, 0.0, remove ? 1.0 : 0.0};
    }
    const auto rate = static_cast<double>(fx->sampleRate);
    const auto width = static_cast<double>(fx->param[kDeBuzzWidth].value);
    // The pole radius of a one-pole resonance about `width` Hz wide, raised to
    // the delay: each tooth of the comb is then about as wide.
    const double q = std::cos(width * 0.5 * 2.0 * std::numbers::pi / rate);
    const double r = (2.0 - std::sqrt(4.0 - 4.0 * (2.0 * q - 1.0))) / 2.0;
    const int delay = DeBuzzFxDelayFor(fx->sampleRate, fx->param[kDeBuzzFreq].value);
    const double G = std::pow(r, delay);
    return remove ? DeBuzzCoefs{G, -1.0, (1.0 + G) / 2.0} : DeBuzzCoefs{G, 0.0, 1.0 - G};
}

int DeBuzzFxDelayFor(float sampleRate, float hz) {
    return static_cast<int>(std::lround(static_cast<double>(sampleRate) / static_cast<double>(hz)));
}
