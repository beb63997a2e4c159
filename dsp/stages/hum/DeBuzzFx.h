#pragma once
/// The buzz remover: a comb filter on every harmonic of a buzz fundamental,
///
///     H(z) = k (1 + c z^-D) / (1 - G z^-D),   D = rate / frequency, rounded,
///
/// with teeth about `width` Hz wide whatever the delay. In remove mode it is a
/// notch comb (zeros at every multiple of rate / D, gain 1 midway between
/// them); in extract mode a resonant comb that keeps only the buzz (gain 1 at
/// the multiples), so that at the multiples the two outputs add up to the input.
///
/// Changes glide over 10 ms: the coefficients are interpolated sample by
/// sample; a new frequency fades the comb out, switches the delay and fades it
/// back in. While bypassed the comb copies its input (remove) or is silent
/// (extract), and its delay rings go on recording, so that switching it back
/// on glides in without a click. Parameters arrive through the pending hand-off and are applied on
/// the audio thread inside `FxProcess`. No latency. Only creation allocates.

#include "effect/InterpFx.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr double kDeBuzzRampMs = 10.0;
inline constexpr float kDeBuzzLowestHz = 20.0f; ///< sets the longest delay

enum DeBuzzMode : int32_t {
    kDeBuzzRemove = 0,
    kDeBuzzExtract = 1,
};

enum DeBuzzParam : int {
    kDeBuzzBypass = 0,
    kDeBuzzFreq = 1,  ///< Hz, 20 to 200
    kDeBuzzWidth = 2, ///< Hz, 1 to 100
    kDeBuzzNumParams = 3,
};

/// The comb's coefficients, in doubles: in floats the teeth of a narrow comb at
/// high rates collapse (a feedback of 1 cancels the notch).
struct DeBuzzCoefs {
    double G = 0.0; ///< feedback
    double c = 0.0; ///< feedforward
    double k = 1.0; ///< output scale
};

class DeBuzzFx : public InterpFx {
public:
    /// N = 1 to 4 channels, in and out. Check `IsComplete` (or use `DeBuzzFxCreate`).
    DeBuzzFx(float sampleRate, int numChannels, DeBuzzMode mode);
    ~DeBuzzFx() override;

    /// Every allocation of the constructor succeeded.
    bool IsComplete() const;

    void classReset() override;
    void processInterp(float* const* in, float* const* out, size_t n) override;
    void processSteady(float* const* in, float* const* out, size_t n) override;

    int32_t delay = 0;    ///< D, samples
    int32_t maxDelay = 0; ///< of the lowest frequency
    MemArray<float> ringMemory;
    float* rings[kFxMaxChannels] = {}; ///< one per channel, ringSize samples each
    int32_t ringSize = 1;              ///< a power of two, at least maxDelay
    int32_t ringMask = 0;
    int32_t writeIndex = 0; ///< shared by the channels
    int32_t readIndex = 0;  ///< (writeIndex - D) & mask
    int32_t mode = kDeBuzzRemove;
    bool bypassed = false; ///< committed; read by the steady process
    DeBuzzCoefs coefs;
    DeBuzzCoefs step;  ///< added after each sample of a glide
    DeBuzzCoefs saved; ///< G and c before a frequency change
    FxParam param[kDeBuzzNumParams];
};

/// Null when an allocation fails.
DeBuzzFx* DeBuzzFxCreate(float sampleRate, int numChannels, DeBuzzMode mode);
void DeBuzzFxFree(DeBuzzFx* fx);

/// The coefficients for the current parameter values and the mode.
DeBuzzCoefs DeBuzzFxCoefficients(const DeBuzzFx* fx);
/// rate / frequency rounded to whole samples, halves up.
int DeBuzzFxDelayFor(float sampleRate, float hz);
