/*
 * Measures the smoothing filters from their coefficients and holds the results against the design
 * table and fixed figures. `Amplitude` evaluates a filter's response at one frequency, and
 * `FirstFrequencyWhere` searches along it for the -3 dB point and the first zero. The search for a
 * zero needs the signed response, which exists only because the filters are symmetric, a property
 * checked by a test of its own.
 */
#include "stages/crackle/SmoothingFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

/// The real amplitude response of a symmetric FIR about its centre: its
/// magnitude is the filter's, and it changes sign at each zero.
double Amplitude(std::span<const float> c, double hz, double sampleRate) {
    const double omega = 2.0 * std::numbers::pi * hz / sampleRate;
    // With an even number of taps the centre falls between two of them, 2.5 for 6 taps. Measured
    // from there, the sine terms of a symmetric filter cancel and the cosines give the whole
    // response.
    const double centre = (static_cast<double>(c.size()) - 1.0) / 2.0;
    double sum = 0.0;
    for (size_t k = 0; k < c.size(); ++k) {
        sum += c[k] * std::cos(omega * (static_cast<double>(k) - centre));
    }
    return sum;
}

/// The lowest frequency, to 0.01 Hz, at which `reached` turns true; `reached`
/// is false at 0 Hz and true at `upTo`.
template <class Pred>
double FirstFrequencyWhere(Pred reached, double upTo) {
    double lo = 0.0;
    double step = 1.0;
    // Walks up in steps of 1 Hz to the first one that lands where `reached` is true. If there is
    // none up to `upTo`, the result is -1, which no expected frequency comes near.
    while (!reached(lo + step)) {
        lo += step;
        if (lo > upTo) {
            return -1.0;
        }
    }
    double hi = lo + step;
    // `reached` stays false at `lo` and true at `hi`. Seven halvings bring the 1 Hz bracket down
    // to 1/128 Hz, below the 0.01 Hz asked for.
    while (hi - lo > 0.01) {
        const double mid = (lo + hi) / 2.0;
        (reached(mid) ? hi : lo) = mid;
    }
    return hi;
}

TEST(SmoothingFilters, TheLowestRateTableIsTheStoredOne) {
    const float stored[] = {0.0653567612f, 0.163412765f, 0.245041996f,
                            0.245041996f,  0.163412765f, 0.0653567612f};
    const auto c = SmoothingFilterCoeffs(0);
    ASSERT_EQ(c.size(), 6u);
    for (size_t k = 0; k < c.size(); ++k) {
        EXPECT_NEAR(c[k], stored[k], 4e-5) << k;
    }
}

TEST(SmoothingFilters, EveryTableIsASymmetricLowPassWithItsDcGain) {
    for (int r = 0; r < kSmoothingFilterCount; ++r) {
        const SmoothingFilterDesign& design = kSmoothingFilterDesigns[r];
        const auto c = SmoothingFilterCoeffs(r);
        ASSERT_EQ(c.size(), static_cast<size_t>(design.taps));
        EXPECT_TRUE(std::equal(c.begin(), c.end(), c.rbegin())) << design.tableRate;
        // The gain at 0 Hz is the sum of the coefficients and need not be 1: the six stored values
        // in the test above add up to about 0.9476. Starting from 0.0 keeps the sum in double.
        EXPECT_NEAR(std::accumulate(c.begin(), c.end(), 0.0), design.dcGain, 1e-6) << design.tableRate;
    }
}

TEST(SmoothingFilters, ResponsesAreDownThreeDecibelsNear700HzAndEquirippleInTheStopband) {
    const struct {
        double cutoffHz; ///< -3 dB
        double firstZeroHz;
    } expected[kSmoothingFilterCount] = {{780, 2121}, {714, 2087}, {698, 2080}, {684, 2074}, {693, 2078},
                                         {689, 2076}, {690, 2076}, {694, 2078}, {696, 2079}, {696, 2079}};
    for (int r = 0; r < kSmoothingFilterCount; ++r) {
        const SmoothingFilterDesign& design = kSmoothingFilterDesigns[r];
        const double rate = design.tableRate;
        const auto c = SmoothingFilterCoeffs(r);
        const double dc = Amplitude(c, 0.0, rate);
        const double nyquist = rate / 2.0;

        // Taken relative to the filter's own gain at 0 Hz, since that differs from 1.
        const double cutoff = FirstFrequencyWhere(
            [&](double f) { return Amplitude(c, f, rate) < dc / std::sqrt(2.0); }, nyquist);
        // The first sign change of the amplitude marks the end of the main lobe.
        const double firstZero =
            FirstFrequencyWhere([&](double f) { return Amplitude(c, f, rate) < 0.0; }, nyquist);
        EXPECT_NEAR(cutoff, expected[r].cutoffHz, 0.005 * expected[r].cutoffHz) << rate;
        EXPECT_NEAR(firstZero, expected[r].firstZeroHz, 0.002 * expected[r].firstZeroHz) << rate;

        // Sidelobes are about rate / taps wide: 64 looks at each find its peak.
        const double step = rate / (64.0 * design.taps);
        double loudestSidelobe = 0.0;
        // Starting at the first zero leaves the main lobe out. At 8 kHz and 6 taps the step is
        // about 20.8 Hz; a look is at most 1/128 of a lobe from the peak, which costs around 0.003
        // dB, well within the 0.05 dB allowed.
        for (double f = firstZero; f <= nyquist; f += step) {
            loudestSidelobe = std::max(loudestSidelobe, std::fabs(Amplitude(c, f, rate)));
        }
        EXPECT_NEAR(20.0 * std::log10(dc / loudestSidelobe), design.sidelobeDb, 0.05) << rate;
    }
}

TEST(SmoothingFilters, RateIndexesOutsideTheTableTakeTheNearestEnd) {
    // Comparing addresses shows that the very same table is returned, not merely equal values.
    EXPECT_EQ(SmoothingFilterCoeffs(-3).data(), SmoothingFilterCoeffs(0).data());
    EXPECT_EQ(SmoothingFilterCoeffs(12).data(), SmoothingFilterCoeffs(9).data());
}

} // namespace
