/*
 * Checks a table lookup that takes a level and gives back a position, so it searches the second
 * number of each point and interpolates the first.
 */
#include "widgets/PiecewiseLinear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/// Bar positions of a level in dB, as a meter lays them out.
constexpr LookupPoint kDbScale[] = {
    {0.0f, -96.0f},       {1.0f / 6.0f, -48.0f}, {2.0f / 6.0f, -24.0f}, {0.5f, -12.0f},
    {4.0f / 6.0f, -6.0f}, {5.0f / 6.0f, -3.0f},  {1.0f, 0.0f},
};

TEST(PiecewiseLinearTest, InterpolatesBetweenNeighboursAndHoldsTheEnds) {
    struct Case {
        float dB;
        float position;
    };
    // -72 is midway between -96 and -48, so it gives half of 1/6, which is 1/12; -9 is midway
    // between -12 and -6 and gives 7/12.
    const Case cases[] = {
        {-200.0f, 0.0f},       {-96.0f, 0.0f}, {-72.0f, 1.0f / 12.0f}, {-12.0f, 0.5f},
        {-9.0f, 7.0f / 12.0f}, {-4.5f, 0.75f}, {0.0f, 1.0f},           {6.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(lookupPiecewiseLinear(kDbScale, c.dB), c.position) << c.dB << " dB";
    }
}

TEST(PiecewiseLinearTest, WithoutATableTheInputComesBackAndASinglePointIsConstant) {
    EXPECT_EQ(lookupPiecewiseLinear({}, -7.25f), -7.25f);
    constexpr LookupPoint one[] = {{0.25f, 3.0f}};
    EXPECT_EQ(lookupPiecewiseLinear(one, -100.0f), 0.25f);
    EXPECT_EQ(lookupPiecewiseLinear(one, 100.0f), 0.25f);
    // NaN is passed through and not held to either end, so a caller has to deal with it.
    EXPECT_TRUE(std::isnan(lookupPiecewiseLinear(kDbScale, std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
