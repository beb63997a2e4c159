/*
 * Measures a comb filter that either removes a hum with its harmonics or extracts them, and
 * follows its state while parameters change. Comb queues values with FxParamSetPending and plays
 * audio in place; a queued value takes effect only once audio is processed, so tests that look at
 * the delay or coefficients play something first. CombGainDb builds a fresh comb for each tone, so
 * no measurement inherits another's state. Changes of frequency and bypass glide over ramps of
 * kRamp samples, and several tests cut their signals at those boundaries.
 */
#include "stages/hum/DeBuzzFx.h"

#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRate = 48000.0f;
constexpr size_t kCall = 256;   ///< samples per call, as the hum stage would give them
constexpr size_t kRamp = 480;   ///< 10 ms at 48000 Hz
constexpr double kSettle = 3.0; ///< seconds

/// One comb on one channel, driven as the hum stage drives it: values through
/// the pending hand-off, audio through `FxProcess`.
struct Comb {
    MemHandle<DeBuzzFx, DeBuzzFxFree> fx;

    explicit Comb(DeBuzzMode mode, float rate = kRate, float hz = 60.0f, float width = 40.0f)
        : fx(DeBuzzFxCreate(rate, 1, mode)) {
        Set(kDeBuzzBypass, 0.0f);
        Set(kDeBuzzFreq, hz);
        Set(kDeBuzzWidth, width);
    }
    void Set(DeBuzzParam p, float v) { FxParamSetPending(&fx->param[p], v); }

    /// Plays `in` in place, in calls of `block` samples.
    sig::Signal Play(sig::Signal in, size_t block = kCall) {
        for (size_t pos = 0; pos < in.size(); pos += block) {
            // The same pointer serves as input and output, so every test here also relies on the
            // effect working in place. The signal was taken by value, which leaves the caller's
            // copy intact for comparison.
            float* work = in.data() + pos;
            FxProcess(fx.get(), &work, &work, std::min(block, in.size() - pos));
        }
        return in;
    }
};

/// The gain at `hz` of a fresh comb that `setUp` configures.
template <class SetUp>
double CombGainDb(DeBuzzMode mode, double hz, SetUp&& setUp, float rate = kRate) {
    // Lives outside the callback so that the ring and any glide carry over from one call to the
    // next during the measurement.
    Comb comb(mode, rate);
    setUp(comb);
    auto process = [&](const float* in, float* out, size_t n) {
        const sig::Signal heard = comb.Play(sig::Signal(in, in + n));
        std::copy(heard.begin(), heard.end(), out);
    };
    return sig::ToneGainDb(process, hz, rate, kSettle);
}

double CombGainDb(DeBuzzMode mode, double hz, float rate = kRate) {
    return CombGainDb(
        mode, hz, [](Comb&) {}, rate);
}

TEST(DeBuzzFx, RemovesEveryHarmonicAndPassesWhatLiesBetween) {
    Comb comb(kDeBuzzRemove);
    // One call of silence makes the comb take up its queued values; the delay is then 48000 / 60 =
    // 800 samples.
    comb.Play(sig::Signal(kCall));
    EXPECT_EQ(comb.fx->delay, 800);
    EXPECT_NEAR(comb.fx->coefs.G, 0.12281, 5e-6);
    for (const double hz : {60.0, 120.0, 180.0, 600.0}) {
        EXPECT_LT(CombGainDb(kDeBuzzRemove, hz), -100.0) << hz << " Hz";
    }
    for (const double hz : {30.0, 90.0, 150.0}) {
        EXPECT_NEAR(CombGainDb(kDeBuzzRemove, hz), 0.0, 0.005) << hz << " Hz";
    }
}

TEST(DeBuzzFx, ExtractsOnlyWhatTheRemoverTakesOut) {
    Comb remover(kDeBuzzRemove);
    remover.Play(sig::Signal(kCall));
    const double G = remover.fx->coefs.G;
    for (const double hz : {60.0, 120.0, 180.0}) {
        EXPECT_NEAR(CombGainDb(kDeBuzzExtract, hz), 0.0, 0.005) << hz << " Hz";
    }
    // Midway the resonant comb is at its lowest, (1 - G) / (1 + G).
    EXPECT_NEAR(CombGainDb(kDeBuzzExtract, 90.0), 20.0 * std::log10((1.0 - G) / (1.0 + G)), 0.005);
}

TEST(DeBuzzFx, NarrowTeethKeepTheirNotchAtHighRates) {
    constexpr float kHighRate = 192000.0f;
    // In floats the cosine of the tooth's angle rounds to 1, and the feedback with it.
    const auto narrow = [](Comb& comb) { comb.Set(kDeBuzzWidth, 10.0f); };
    EXPECT_LT(CombGainDb(kDeBuzzRemove, 60.0, narrow, kHighRate), -100.0);
    EXPECT_NEAR(CombGainDb(kDeBuzzRemove, 90.0, narrow, kHighRate), 0.0, 0.005);
}

TEST(DeBuzzFx, TheDelayIsOnePeriodAndTheRingHoldsTheLongest) {
    struct Case {
        float rate;
        float hz;
        int delay;
        int ringSize;
    };
    // The ring is a power of two that fits the period of 20 Hz, whatever frequency is set. At
    // 192000 Hz and 200 Hz the delay is only 960, but 20 Hz needs 9600, hence 16384. At 40970 Hz
    // the period is 2048.5, which rounds up to 2049 and just misses a ring of 2048.
    for (const Case c : {Case{44100.0f, 20.0f, 2205, 4096}, Case{48000.0f, 60.0f, 800, 4096},
                         Case{192000.0f, 200.0f, 960, 16384}, Case{40970.0f, 20.0f, 2049, 4096}}) {
        Comb comb(kDeBuzzRemove, c.rate, c.hz);
        comb.Play(sig::Signal(kCall));
        EXPECT_EQ(comb.fx->delay, c.delay) << c.hz << " Hz at " << c.rate;
        EXPECT_EQ(comb.fx->ringSize, c.ringSize) << c.hz << " Hz at " << c.rate;
    }
}

TEST(DeBuzzFx, ANewFrequencyFadesTheCombOutSwitchesAndFadesItBackIn) {
    Comb comb(kDeBuzzRemove);
    const sig::Signal tone = sig::Sine(48000, 1000.0, kRate, 0.5);
    comb.Play(tone);
    const DeBuzzCoefs before = comb.fx->coefs;
    comb.Set(kDeBuzzFreq, 100.0f);
    // Exactly one ramp, so the state is read when the fade-out has ended and the old delay is
    // still in place. Switching only at zero feedback and zero c keeps the jump from 800 to 480
    // samples out of the sound.
    comb.Play(sig::Signal(kRamp), kRamp);
    EXPECT_NEAR(comb.fx->coefs.G, 0.0, 1e-12);
    EXPECT_NEAR(comb.fx->coefs.c, 0.0, 1e-12);
    EXPECT_EQ(comb.fx->coefs.k, before.k);
    EXPECT_EQ(comb.fx->delay, 800) << "the delay switches at the next call";
    comb.Play(sig::Signal(kRamp), kRamp);
    EXPECT_EQ(comb.fx->delay, 480);
    EXPECT_NEAR(comb.fx->coefs.G, before.G, 1e-12) << "the feedback of the old delay";
    EXPECT_NEAR(comb.fx->coefs.c, -1.0, 1e-12);

    // Heard on a steady tone: no step larger than the tone's own.
    Comb heard(kDeBuzzRemove);
    heard.Play(tone);
    // The first pass settles the comb and the second is the reference. The tone has 48 samples a
    // cycle and fills whole cycles, so passes join without a step of their own.
    const sig::Signal settled = heard.Play(tone);
    heard.Set(kDeBuzzFreq, 100.0f);
    const sig::Signal during = heard.Play(sig::Signal(tone.begin(), tone.begin() + 4 * kRamp));
    EXPECT_LT(sig::MaxStep(during.data(), during.size()),
              1.05 * sig::MaxStep(settled.data(), settled.size()));
}

TEST(DeBuzzFx, BypassInExtractModeFadesToExactSilence) {
    constexpr size_t kToPeak = 48200; // 60 whole periods and a quarter: the glide starts at a peak
    const sig::Signal hum = sig::Sine(kToPeak + 4096, 60.0, kRate, 0.5);
    Comb comb(kDeBuzzExtract);
    comb.Play(sig::Signal(hum.begin(), hum.begin() + kToPeak), 200);
    comb.Set(kDeBuzzBypass, 1.0f);
    const sig::Signal out = comb.Play(sig::Signal(hum.begin() + kToPeak, hum.end()));
    // Returns the sample of largest magnitude with its sign, which is why the callers take the
    // absolute value.
    const auto loudest = [&](size_t from, size_t to) {
        return *std::max_element(out.begin() + static_cast<std::ptrdiff_t>(from),
                                 out.begin() + static_cast<std::ptrdiff_t>(to),
                                 [](float a, float b) { return std::abs(a) < std::abs(b); });
    };
    EXPECT_GT(std::abs(loudest(0, 48)), 0.4) << "still extracting as the glide starts";
    // The glide ends 0.6 of a period after the peak, where the hum itself is still between 0.40
    // and 0.45 in size. The quiet therefore comes from the glide and not from a zero crossing.
    EXPECT_LT(std::abs(loudest(kRamp - 24, kRamp)), 0.05) << "nearly silent as it ends";
    EXPECT_TRUE(std::all_of(out.begin() + kRamp, out.end(), [](float y) { return y == 0.0f; }));
    EXPECT_TRUE(comb.fx->bypassed);
}

TEST(DeBuzzFx, BypassInRemoveModeGlidesToACopy) {
    Comb comb(kDeBuzzRemove);
    const sig::Signal music = sig::Music(24000, kRate, 0.5, 3);
    comb.Play(music);
    comb.Set(kDeBuzzBypass, 1.0f);
    const sig::Signal out = comb.Play(music);
    // Past the ramp the samples must match the input exactly, not just closely.
    EXPECT_EQ(sig::Signal(out.begin() + kRamp, out.end()), sig::Signal(music.begin() + kRamp, music.end()));
}

TEST(DeBuzzFx, AResetDuringAGlideKeepsTheNotchAndTheLevel) {
    // A frequency change glides out over one ramp and back in over a second.
    for (const size_t resetAt : {kRamp / 2, kRamp + kRamp / 2}) {
        const auto resetMidGlide = [resetAt](Comb& comb) {
            comb.Play(sig::Sine(24000, 60.0, kRate, 0.5));
            comb.Set(kDeBuzzFreq, 100.0f);
            comb.Play(sig::Signal(resetAt), kRamp);
            comb.fx->Reset();
        };
        EXPECT_LT(CombGainDb(kDeBuzzRemove, 100.0, resetMidGlide), -100.0) << "reset at " << resetAt;
        EXPECT_NEAR(CombGainDb(kDeBuzzRemove, 150.0, resetMidGlide), 0.0, 0.005) << "reset at " << resetAt;
    }
}

TEST(DeBuzzFx, ProcessingAllocatesNothing) {
    Comb comb(kDeBuzzRemove);
    const sig::Signal music = sig::Music(4800, kRate, 0.5, 4);
    comb.Play(music);
    // Starts after the comb has been built and has played once, so only work caused by the later
    // changes is counted. Each change is followed by 4800 samples, ten ramps, enough to complete
    // its glide.
    testmem::FailingAlloc heap(0);
    comb.Set(kDeBuzzFreq, 75.0f);
    comb.Play(music);
    comb.Set(kDeBuzzWidth, 20.0f);
    comb.Play(music);
    comb.Set(kDeBuzzBypass, 1.0f);
    comb.Play(music);
    EXPECT_EQ(heap.Tried(), 0);
}

TEST(DeBuzzFx, CreationFailsCleanly) {
    testmem::ExpectCleanFailures([] { return DeBuzzFxCreate(kRate, 2, kDeBuzzExtract); }, DeBuzzFxFree);
}

} // namespace
