/*
 * Checks how an axis turns a value into a position between its two ends and then into a pixel. The
 * position is a fraction of the span, taken linearly or between logarithms, and the pixel is that
 * fraction of the width with halves rounded away from zero. Values beyond the ends are not
 * clamped: they give positions below 0 or above 1 and pixels outside the axis.
 */
#include "display/AxisMap.h"

#include <gtest/gtest.h>

namespace {

TEST(AxisMapTest, PlacesValuesLinearlyOrLogarithmicallyReversedOrFlipped) {
    struct Case {
        const char* what;
        AxisMap map;
        float x;
        float position;
        int pixel;
    };
    // The map's fields are lo, hi, log, pixels, reverse, flip. Halfway along 391 pixels is 195.5,
    // so 196; three quarters of 79 is 59.25, so 59. Reversing changes the position itself (0.25
    // becomes 0.75), while flipping leaves the position at 0.25 and mirrors only the pixel, 100 -
    // 25 = 75.
    const Case cases[] = {
        {"the middle of 4 s over 391 pixels rounds away from zero",
         {-4.0f, 0.0f, false, 391},
         -2.0f,
         0.5f,
         196},
        {"2 s ago lies left of a 1 s axis", {-1.0f, 0.0f, false, 391}, -2.0f, -1.0f, -391},
        {"-20 dB on a 40 dB axis of 79 pixels", {-40.0f, 0.0f, false, 79}, -20.0f, 0.5f, 40},
        {"-20 dB on an 80 dB axis of 79 pixels", {-80.0f, 0.0f, false, 79}, -20.0f, 0.75f, 59},
        {"a decade of three", {1.0f, 1000.0f, true, 300}, 10.0f, 1.0f / 3.0f, 100},
        {"below a log axis", {1.0f, 1000.0f, true, 300}, 0.1f, -1.0f / 3.0f, -100},
        {"reversed", {0.0f, 1.0f, false, 100, true}, 0.25f, 0.75f, 75},
        {"flipped", {0.0f, 1.0f, false, 100, false, true}, 0.25f, 0.25f, 75},
        {"a negative half rounds away from zero", {0.0f, 1.0f, false, 2}, -0.25f, -0.25f, -1},
        {"a positive half rounds away from zero", {0.0f, 1.0f, false, 2}, 0.75f, 0.75f, 2},
        {"the default is 0 to 1 over 100 pixels", {}, 0.5f, 0.5f, 50},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.map.normalise(c.x), c.position) << c.what;
        EXPECT_EQ(c.map.toPixel(c.x), c.pixel) << c.what;
    }
}

TEST(AxisMapTest, SetMakesAPlainLinearSpanWhoseLowerEndIsEitherEnd) {
    // Starts with all three flags on, so that the check below proves set() clears them.
    AxisMap map{1.0f, 10.0f, true, 5, true, true};
    map.set(0.0f, -40.0f, 79);
    EXPECT_EQ(map.lo, 0.0f);
    EXPECT_EQ(map.hi, -40.0f);
    EXPECT_EQ(map.pixels, 79);
    EXPECT_FALSE(map.log || map.reverse || map.flip);
    EXPECT_EQ(map.spanLow(), -40.0f);
    map.set(-4.0f, 0.0f, 391);
    EXPECT_EQ(map.spanLow(), -4.0f);
}

TEST(AxisMapTest, RoundHalfAwayTakesHalvesAwayFromZero) {
    // 2.5 giving 3 rules out rounding to even, and -2.5 giving -3 rules out adding a half and
    // taking the floor, which would give -2.
    const struct {
        float x;
        int rounded;
    } cases[] = {{0.5f, 1}, {-0.5f, -1}, {2.5f, 3}, {-2.5f, -3}, {1.49f, 1}, {-1.49f, -1}, {0.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfAway(c.x), c.rounded) << c.x;
    }
}

} // namespace
