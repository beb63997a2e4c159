/*
 * Runs the level and peak values against a clock that the tests set by hand. A level keeps its
 * last valid reading and drops to the floor once that is more than 200 ms old; a peak keeps its
 * highest reading for half a second, then falls at a fixed rate until it meets the current level
 * or the floor. Time has an effect when a value is read as well as when it is fed, so each test
 * sets the clock first. takeChanged() reports a change once and clears it.
 */
#include "display/OvPeakIndMeterVal.h"
#include "display/OvValidMeterVal.h"

#include "editor/display/TestClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr float kFloor = -96.0f;
constexpr float kFallRate = 24.0f;     ///< dB per second
constexpr double kTick = 1.0 / 1024.0; ///< a moment, exact in binary
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// At `at` seconds the meter is fed `fed` (as a valid value) or only read,
/// and then shows `shown`.
struct Step {
    double at;
    std::optional<float> fed;
    float shown;
};

// Steps must be in time order, since the value carries its state from one to the next. The
// comparison is exact, which works because the times used are sums of binary fractions.
void RunSteps(OvMeterVal& value, const std::vector<Step>& steps) {
    disp::TestClock clock;
    for (const Step& s : steps) {
        clock.set(s.at);
        if (s.fed) {
            value.set(*s.fed, true);
        }
        EXPECT_EQ(value.get(), s.shown) << "at " << s.at << " s";
    }
}

TEST(OvMeterValTest, AValidLevelExpiresStrictlyAfter200Ms) {
    OvValidMeterVal level(kFloor);
    disp::TestClock clock(0.0); // from 0, so that 200 ms later is exact
    level.set(-12.0f, true);
    EXPECT_TRUE(level.takeChanged());
    level.set(-12.0f, true);
    EXPECT_FALSE(level.takeChanged()) << "a steady level is no change";

    clock.set(0.125);
    // Had this call renewed the level, it would last until 0.325 s; instead it still expires 200
    // ms after the valid reading at 0.
    level.set(-30.0f, false);
    EXPECT_EQ(level.get(), -12.0f) << "an invalid value only ages the level";
    clock.set(0.2);
    EXPECT_EQ(level.get(), -12.0f);
    EXPECT_FALSE(level.takeChanged());
    clock.set(0.2 + kTick);
    EXPECT_EQ(level.get(), kFloor);
    EXPECT_TRUE(level.takeChanged());

    level.set(-6.0f, true);
    // The level is fresh here, so the drop to the floor comes from the reset and not from its age.
    level.reset();
    EXPECT_EQ(level.get(), kFloor);
    EXPECT_TRUE(level.takeChanged());
}

TEST(OvMeterValTest, APeakHoldsHalfASecondThenFallsAt24DbPerSecondToTheFloor) {
    // A 0 dB peak, then the silence the engine reports; the fall starts at the
    // first reading after the hold.
    OvPeakIndMeterVal peak(kFloor, kFallRate);
    const double fallFrom = 1.5 + kTick;
    // The fall is counted from the reading at fallFrom, not from the end of the hold at 1.5 s, so
    // one second later shows exactly -24. The step at 3 s is only read, and 3 x 24 = 72 dB shows
    // that reading alone moves the fall on.
    RunSteps(peak, {
                       {1.0, 0.0f, 0.0f},
                       {1.5, -144.0f, 0.0f},
                       {fallFrom, -144.0f, 0.0f},
                       {fallFrom + 1.0, -144.0f, -24.0f},
                       {fallFrom + 3.0, std::nullopt, -72.0f},
                       {fallFrom + 4.0, -144.0f, kFloor},
                       {fallFrom + 4.0 + kTick, std::nullopt, kFloor},
                       {fallFrom + 10.0, -144.0f, kFloor},
                   });
}

TEST(OvMeterValTest, AFallingPeakStopsAtALevelThatReachesIt) {
    OvPeakIndMeterVal peak(kFloor, kFallRate);
    const double fallFrom = 1.5 + kTick;
    // After 1 s the peak is at -24 dB, still above the level. After 1.25 s it has fallen 30 dB and
    // meets the level at -30 dB, where further feeds of -30 keep it.
    RunSteps(peak, {
                       {1.0, 0.0f, 0.0f},
                       {fallFrom, -30.0f, 0.0f},
                       {fallFrom + 1.0, -30.0f, -24.0f},
                       {fallFrom + 1.25, -30.0f, -30.0f},
                       {fallFrom + 1.5, -30.0f, -30.0f},
                       {fallFrom + 5.0, -30.0f, -30.0f},
                   });
}

TEST(OvMeterValTest, WithoutDecayAHeldPeakDropsToTheFloorAtOnce) {
    OvPeakIndMeterVal peak(kFloor, kFallRate);
    peak.setDecayEnabled(false);
    // Switching decay off leaves the hold as it was: -3 dB still shows at exactly half a second,
    // and the floor one tick later.
    RunSteps(peak, {{1.0, -3.0f, -3.0f}, {1.5, std::nullopt, -3.0f}, {1.5 + kTick, std::nullopt, kFloor}});
}

TEST(OvMeterValTest, NotANumberMarksALevelButNeverAPeak) {
    disp::TestClock clock(1.0);
    OvValidMeterVal level(kFloor);
    level.set(kNaN, true);
    EXPECT_TRUE(level.takeChanged());
    EXPECT_TRUE(std::isnan(level.get()));
    level.set(kNaN, true);
    EXPECT_TRUE(level.takeChanged()) << "a NaN always differs";

    OvPeakIndMeterVal peak(kFloor, kFallRate);
    peak.set(-20.0f, true);
    ASSERT_TRUE(peak.takeChanged());
    // A NaN must not count as higher than the held peak. If it were stored, no later reading would
    // compare as higher and the peak would be stuck.
    peak.set(kNaN, true);
    EXPECT_FALSE(peak.takeChanged());
    EXPECT_EQ(peak.get(), -20.0f);
    peak.reset();
    EXPECT_EQ(peak.get(), kFloor);
    EXPECT_TRUE(peak.takeChanged());
}

} // namespace
