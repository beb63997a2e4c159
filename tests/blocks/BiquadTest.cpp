/*
 * Checks the filter designs by what they do to signals, not by their coefficients. Each design is
 * wrapped in a `Filter` that owns its state, then measured with tones at chosen frequencies or run
 * over a test signal and compared sample by sample. Tone measurements allow a tolerance in
 * decibels, while degenerate designs and block splitting must match exactly.
 */
#include "blocks/Biquad.h"
#include "blocks/EqObj.h"
#include "common/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr float kNyquist = kRate / 2.0f;

/// A filter with its own memory, as `sig::ToneGainDb` and `sig::RunInBlocks` run it.
using Filter = std::function<void(const float* in, float* out, size_t n)>;

// The closure owns copies of the coefficients and the state. It is `mutable` because each call
// advances that state, which is how the memory survives from one block to the next. Copying a
// `Filter` copies its current state as well.
Filter Section(const BiquadCoefs& c) {
    return [c, s = BiquadState{}](const float* in, float* out, size_t n) mutable {
        BiquadProcess(in, out, n, c, s);
    };
}

Filter FirstOrder(const FirstOrderCoefs& c) {
    return [c, s = FirstOrderState{}](const float* in, float* out, size_t n) mutable {
        FirstOrderProcess(in, out, n, c, s);
    };
}

/// A design of an `EqObj` type at the test rate.
Filter Design(int type, float freq, float q, float gainDb, float gain = 1.0f) {
    // The braces fill the design's parameters by position: rate, frequency, q, gain in decibels,
    // then the plain linear factor. Swapping two of them would still compile, as all are floats.
    return Section(EqTypeDesign(type, {kRate, freq, q, gainDb, gain}));
}

Filter FirstOrderHigh(float hz, float gain) {
    FirstOrderCoefs c;
    FirstOrderHighpass(&c, kRate, hz, gain);
    return FirstOrder(c);
}

// For y = (1 - p)x + py, a squared gain of one half at the angular frequency w gives p = b -
// sqrt(b * b - 1) with b = 2 - cos w. At 44100 Hz and 1000 Hz, w is 0.14248 and b is 1.01013,
// hence p = 0.86742. At 0 Hz b is 1 and so is p: the filter then holds its value for good.
TEST(OnePoleCoef, IsThePoleOfALowpassThreeDecibelsDownAtItsFrequency) {
    struct Case {
        float rate, hz;
        double pole;
    };
    for (const Case& c :
         {Case{44100.0f, 0.0f, 1.0}, {44100.0f, 1000.0f, 0.86742}, {48000.0f, 1000.0f, 0.87747}}) {
        EXPECT_NEAR(OnePoleCoef(c.rate, c.hz), c.pole, 1e-5) << c.rate << " Hz rate, " << c.hz << " Hz";
    }
    // The second half tests the meaning of the number instead of its digits, by running a real
    // low-pass built on the pole.
    for (const float hz : {100.0f, 1000.0f, 8000.0f}) {
        const double p = OnePoleCoef(kRate, hz);
        auto onePole = [p, y = 0.0](const float* in, float* out, size_t n) mutable {
            for (size_t i = 0; i < n; ++i) {
                // The factor 1 - p makes the gain 1 at 0 Hz, so the level measured below is
                // relative to the passband. The recursion stays in double, and only the output is
                // rounded to float.
                y = (1.0 - p) * in[i] + p * y;
                out[i] = static_cast<float>(y);
            }
        };
        // Half the power is 10 * log10(0.5) = -3.01 dB.
        EXPECT_NEAR(sig::ToneGainDb(onePole, hz, kRate), -3.01, 0.02) << hz << " Hz";
    }
}

/// The gain at `hz` lies in [minDb, maxDb].
struct Probe {
    double hz;
    double minDb, maxDb;
};
// Used as a lower bound together with `kDeepDb` as the upper one, it accepts anything from
// complete silence up to -60 dB, since rounding may leave a small residue at a zero.
constexpr double kSilent = -999.0; ///< what `sig::ToneGainDb` reports for silence
constexpr double kDeepDb = -60.0;  ///< at or below: a zero of the transfer function

struct ResponseCase {
    const char* name;
    // A factory, not a filter, so that each probe can start with an empty state.
    std::function<Filter()> make;
    std::vector<Probe> probes;
};

TEST(BiquadDesigns, ResponsesAtDcTheCornerAndNyquist) {
    // The bounds follow from the filter shapes. A second-order low-pass falls about 12 dB per
    // octave, so two octaves above 1000 Hz it is near -24 dB. A gain of 0.5 adds -6.02 dB, which
    // puts the high-pass corner at -3.01 - 6.02 = -9.03 dB. The first-order high-pass at a quarter
    // of its corner gives 10 * log10(1/17) = -12.3 dB. A width of one octave around 1000 Hz has
    // its edges at 707.1 and 1414.2 Hz, where a 6 dB peak reaches 3 dB. Plain shelves also pass
    // half their decibels at their frequency.
    const ResponseCase cases[] = {
        {"low-pass",
         [] { return Design(kEqLopass, 1000.0f, 0.0f, 0.0f); },
         {{0, -0.01, 0.01}, {1000, -3.1, -2.9}, {4000, -26.0, -22.0}, {kNyquist, kSilent, kDeepDb}}},
        {"low-pass with gain 0.5",
         [] { return Design(kEqLopass, 1000.0f, 0.0f, 0.0f, 0.5f); },
         {{0, -6.03, -6.0}}},
        {"two-zero low-pass",
         [] { return Design(kEqLopass2Zero, 1000.0f, 0.0f, 0.0f); },
         {{0, -0.01, 0.01}, {1000, -3.2, -2.9}, {kNyquist, kSilent, kDeepDb}}},
        {"high-pass",
         [] { return Design(kEqHipass, 1000.0f, 0.0f, 0.0f, 0.5f); },
         {{0, kSilent, kDeepDb}, {1000, -9.1, -8.9}, {250, -31.0, -27.0}, {kNyquist, -6.03, -6.0}}},
        {"first-order high-pass",
         [] { return FirstOrderHigh(1000.0f, 1.0f); },
         {{0, kSilent, kDeepDb}, {1000, -3.1, -2.9}, {250, -13.0, -11.5}, {kNyquist, -0.01, 0.01}}},
        {"peaking boost, one octave",
         [] { return Design(kEqPeaking, 1000.0f, 1.0f, 6.0f); },
         {{0, -0.01, 0.01},
          {707.1, 2.9, 3.1},
          {1000, 5.99, 6.01},
          {1414.2, 2.9, 3.1},
          {kNyquist, -0.01, 0.01}}},
        {"peaking cut",
         [] { return Design(kEqPeaking, 1000.0f, 0.5f, -12.0f); },
         {{0, -0.01, 0.01}, {1000, -12.01, -11.99}}},
        {"peaking bandwidth wider than the band",
         [] { return Design(kEqPeaking, 8000.0f, 6.0f, 6.0f); },
         {{8000, 5.9, 6.1}}},
        {"notch",
         [] { return Design(kEqNotch, 1000.0f, 1.0f, 0.0f); },
         {{0, -0.01, 0.01},
          {707.1, -3.1, -2.9},
          {1000, kSilent, kDeepDb},
          {1414.2, -3.1, -2.9},
          {kNyquist, -0.01, 0.01}}},
        {"notch of zero width keeps one cent",
         [] { return Design(kEqNotch, 10000.0f, 0.0f, 0.0f); },
         {{10000, kSilent, kDeepDb}, {9900, -0.1, 0.01}}},
        {"band-pass",
         [] { return Design(kEqBandpass, 1000.0f, 1.0f, 0.0f); },
         {{0, kSilent, kDeepDb},
          {707.1, -3.1, -2.9},
          {1000, -0.01, 0.01},
          {1414.2, -3.1, -2.9},
          {kNyquist, kSilent, kDeepDb}}},
        {"low shelf",
         [] { return Design(kEqLoShelf, 1000.0f, 0.0f, 6.0f); },
         {{0, 5.99, 6.01}, {1000, 2.95, 3.05}, {kNyquist, -0.01, 0.01}}},
        {"high shelf",
         [] { return Design(kEqHiShelf, 1000.0f, 0.0f, -6.0f); },
         {{0, -0.01, 0.01}, {1000, -3.05, -2.95}, {kNyquist, -6.01, -5.99}}},
        {"resonant low shelf",
         [] { return Design(kEqResLoShelf, 1000.0f, 3.0f, 6.0f); },
         {{0, 5.99, 6.01}, {kNyquist, -0.01, 0.01}}},
        {"resonant high shelf",
         [] { return Design(kEqResHiShelf, 1000.0f, 3.0f, 6.0f); },
         {{0, -0.01, 0.01}, {kNyquist, 5.99, 6.01}}},
        {"vintage low shelf reaches past its frequency and dips beyond",
         [] { return Design(kEqVintageLoShelf, 1000.0f, 0.707f, 6.0f); },
         {{0, 5.99, 6.01}, {1000, 4.0, 5.0}, {4000, -1.5, -0.5}, {kNyquist, -0.01, 0.01}}},
        {"vintage high shelf cut",
         [] { return Design(kEqVintageHiShelf, 1000.0f, 1.414f, -6.0f); },
         {{0, -0.01, 0.01}, {kNyquist, -6.01, -5.99}}},
        {"a shelf cut far below the noise floor stays a cut",
         [] { return Design(kEqLoShelf, 1000.0f, 0.0f, -130.0f); },
         {{0, -131.0, -129.0}, {kNyquist, -0.01, 0.01}}},
    };
    for (const ResponseCase& c : cases) {
        for (const Probe& p : c.probes) {
            // `make` is called anew for each probe; a shared filter would carry the tail of the
            // previous tone into the next measurement.
            const double db = sig::ToneGainDb(c.make(), p.hz, kRate);
            EXPECT_GE(db, p.minDb) << c.name << " at " << p.hz << " Hz";
            EXPECT_LE(db, p.maxDb) << c.name << " at " << p.hz << " Hz";
        }
    }
}

// When no usable filter can be designed, the low-pass and high-pass designs still apply their
// linear gain of 0.5. The peaking, notch and band-pass designs and unknown type codes ignore it
// and return the input as it is, which is why their expected factor is 1 although 0.5 is passed
// in.
TEST(BiquadDesigns, DegenerateDesignsPassThePlainGainOrTheSignalUnchanged) {
    struct Case {
        const char* name;
        std::function<Filter()> make;
        float gain; ///< what the output is scaled by, exactly
    };
    const Case cases[] = {
        {"low-pass at Nyquist", [] { return Design(kEqLopass, kNyquist, 0.0f, 0.0f, 0.5f); }, 0.5f},
        {"low-pass above Nyquist", [] { return Design(kEqLopass, 30000.0f, 0.0f, 0.0f, 0.5f); }, 0.5f},
        {"two-zero low-pass at Nyquist", [] { return Design(kEqLopass2Zero, kNyquist, 0.0f, 0.0f, 0.5f); },
         0.5f},
        {"high-pass at 0 Hz", [] { return Design(kEqHipass, 0.0f, 0.0f, 0.0f, 0.5f); }, 0.5f},
        {"high-pass below 0 Hz", [] { return Design(kEqHipass, -100.0f, 0.0f, 0.0f, 0.5f); }, 0.5f},
        {"first-order high-pass at 0 Hz", [] { return FirstOrderHigh(0.0f, 0.5f); }, 0.5f},
        {"first-order high-pass below 0 Hz", [] { return FirstOrderHigh(-5.0f, 0.5f); }, 0.5f},
        {"peaking at 0 Hz", [] { return Design(kEqPeaking, 0.0f, 1.0f, 6.0f, 0.5f); }, 1.0f},
        {"peaking at Nyquist", [] { return Design(kEqPeaking, kNyquist, 1.0f, 6.0f, 0.5f); }, 1.0f},
        {"peaking of negative width", [] { return Design(kEqPeaking, 1000.0f, -3.0f, 6.0f, 0.5f); }, 1.0f},
        {"notch above Nyquist", [] { return Design(kEqNotch, 30000.0f, 1.0f, 0.0f, 0.5f); }, 1.0f},
        {"band-pass at 0 Hz", [] { return Design(kEqBandpass, 0.0f, 1.0f, 0.0f, 0.5f); }, 1.0f},
        {"band-pass of zero width", [] { return Design(kEqBandpass, 1000.0f, 0.0f, 0.0f, 0.5f); }, 1.0f},
        {"band-pass without a sample rate",
         [] {
             // Calls `EqTypeDesign` directly because `Design` always supplies `kRate`, and this
             // case needs a rate of 0.
             return Section(EqTypeDesign(kEqBandpass, {0.0f, 1000.0f, 1.0f, 0.0f, 0.5f}));
         },
         1.0f},
        {"type code above the table", [] { return Design(kEqNumTypes, 1000.0f, 1.0f, 6.0f, 0.5f); }, 1.0f},
        {"negative type code", [] { return Design(-1, 1000.0f, 1.0f, 6.0f, 0.5f); }, 1.0f},
    };
    const sig::Signal in = sig::Noise(4096, -12.0, 7);
    for (const Case& c : cases) {
        const sig::Signal out = sig::RunInBlocks(in, 4096, c.make());
        for (size_t i = 0; i < in.size(); ++i) {
            // Exact equality is intended: even a tiny leftover filter term would fail. The product
            // is formed in double and rounded once to float. `ASSERT_EQ` stops at the first
            // mismatch, so a broken design does not report thousands of samples.
            ASSERT_EQ(out[i], static_cast<float>(static_cast<double>(c.gain) * in[i]))
                << c.name << " at " << i;
        }
    }
}

// At 0 dB a peak or shelf has nothing to boost or cut, so neither q nor frequency may show in the
// output. The linear gain of 0.8 must still act, which tells a flat design from one that was
// skipped altogether.
TEST(BiquadDesigns, PeakingAndShelvesAtZeroDecibelsAreFlatWhateverTheirQ) {
    const int types[] = {kEqPeaking,        kEqLoShelf,    kEqHiShelf,   kEqVintageLoShelf,
                         kEqVintageHiShelf, kEqResLoShelf, kEqResHiShelf};
    const sig::Signal in = sig::Noise(8192, -12.0, 11);
    sig::Signal scaled(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        scaled[i] = 0.8f * in[i];
    }
    for (const int type : types) {
        for (const float q : {0.3f, 0.707f, 1.0f, 4.0f}) {
            for (const float hz : {40.0f, 1000.0f, 15000.0f}) {
                // Seven types, four q values and three frequencies give 84 designs, each starting
                // from a fresh state and fed in blocks of 512.
                const sig::Signal out = sig::RunInBlocks(in, 512, Design(type, hz, q, 0.0f, 0.8f));
                // A small tolerance, unlike the exact test above, because these designs may still
                // run the recursion, where rounding leaves tiny differences.
                EXPECT_LT(sig::MaxAbsDiff(out.data(), scaled.data(), in.size()), 1e-6)
                    << "type " << type << ", q " << q << ", " << hz << " Hz";
            }
        }
    }
}

TEST(BiquadProcess, FiltersInPlaceAndAcrossBlocksAsInOneCall) {
    const BiquadCoefs c = EqTypeDesign(kEqPeaking, {kRate, 300.0f, 1.0f, 9.0f, 1.0f});
    const sig::Signal in = sig::Music(20000, kRate, 0.5, 3);
    // The reference: one call over the whole signal with separate input and output.
    const sig::Signal whole = sig::RunInBlocks(in, in.size(), Section(c));
    // Neither 7 nor 480 divides 20000, so those runs end in a short block, of 1 and 320 samples
    // respectively.
    for (const size_t block : {size_t{1}, size_t{7}, size_t{480}}) {
        // Declared inside the loop over sizes but outside the loop over blocks: each size starts
        // afresh, while the blocks of one run share their memory.
        BiquadState s;
        sig::Signal inPlace = in;
        for (size_t pos = 0; pos < in.size(); pos += block) {
            const size_t n = std::min(block, in.size() - pos);
            // Input and output are the same pointer, so each sample must be read before its place
            // is overwritten.
            BiquadProcess(inPlace.data() + pos, inPlace.data() + pos, n, c, s);
        }
        // Compared exactly, since splitting the signal must not change a single operation.
        EXPECT_EQ(inPlace, whole) << "blocks of " << block;
    }
}

} // namespace
