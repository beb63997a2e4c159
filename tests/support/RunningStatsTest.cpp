/*
 * Checks statistics that are updated one value at a time, first on small sets with known results
 * and then on noise far from zero, where rounding matters. The noise is also measured in two
 * passes, mean first, as a reference.
 */
#include "support/RunningStats.h"

#include "common/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(RunningStats, ClearedStatsReadZero) {
    RunningStats s;
    RunningStatsAdd(&s, 5.0);
    RunningStatsClear(&s);
    EXPECT_EQ(RunningStatsCount(&s), 0);
    EXPECT_EQ(RunningStatsMin(&s), 0.0);
    EXPECT_EQ(RunningStatsMax(&s), 0.0);
    EXPECT_EQ(RunningStatsMean(&s), 0.0);
    EXPECT_EQ(RunningStatsStdDev(&s), 0.0);
}

TEST(RunningStats, TracksCountMinMaxAndMean) {
    RunningStats s;
    int32_t count = 0;
    for (const double x : {3.0, -1.0, 7.0, 2.0}) {
        count = RunningStatsAdd(&s, x);
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(RunningStatsMin(&s), -1.0);
    EXPECT_EQ(RunningStatsMax(&s), 7.0);
    EXPECT_EQ(RunningStatsMean(&s), 2.75);
    // The squared distances from 2.75 add up to 32.75, and 32.75 / 4 = 8.1875: the divisor is the
    // count, not the count less one.
    EXPECT_DOUBLE_EQ(RunningStatsStdDev(&s), std::sqrt(8.1875));
}

TEST(RunningStats, DeviationStaysExactFarFromZero) {
    RunningStats pair;
    RunningStatsAdd(&pair, 1000001.0);
    RunningStatsAdd(&pair, 1000003.0);
    EXPECT_EQ(RunningStatsMean(&pair), 1000002.0);
    EXPECT_EQ(RunningStatsStdDev(&pair), 1.0);

    // Unit-deviation noise a billion away from zero: a plain sum of squares
    // would lose every digit of the deviation.
    const double kOffset = 1e9;
    const sig::Signal noise = sig::Noise(10000, 0.0, 17);
    // Widened to double before the offset is added, because near 1e9 a float moves in steps of 64
    // and would swallow the noise.
    std::vector<double> x(noise.begin(), noise.end());
    RunningStats s;
    double mean = 0.0;
    for (double& v : x) {
        v += kOffset;
        RunningStatsAdd(&s, v);
        mean += v;
    }
    mean /= static_cast<double>(x.size());
    double sumSq = 0.0;
    for (const double v : x) {
        sumSq += (v - mean) * (v - mean);
    }
    const double twoPass = std::sqrt(sumSq / static_cast<double>(x.size()));
    EXPECT_NEAR(RunningStatsStdDev(&s), twoPass, 1e-6 * twoPass);
    // Confirms that the reference itself is near one, so the comparison above is not between two
    // collapsed values.
    EXPECT_NEAR(twoPass, 1.0, 0.05);
}

} // namespace
