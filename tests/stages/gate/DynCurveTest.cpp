/*
 * Checks an expander curve with its threshold at -30 dB, first against a table of levels and then
 * by sweeping the input. Expander hands DynCurveBuild the reciprocal of the ratio, so 2.5 goes in
 * as 0.4. From there the tests work in dB through DynCurveEval, and look inside the curve only for
 * the normaliser and the ends of the knee.
 */
#include "stages/gate/DynCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kThreshold = -30.0f;

/// An expander's curve for the ratio as the user sets it.
DynCurve Expander(float ratio, float kneeDb, float gainDb = 0.0f) {
    return DynCurveBuild(kThreshold, 1.0f / ratio, gainDb, kneeDb);
}

TEST(DynCurve, BelowTheThresholdTheLevelFallsByTheRatio) {
    // Below the threshold each dB in moves the output by 2.5 dB: -40 is 10 dB under, so it comes
    // out 25 dB under, at -55. A knee lowers the corner itself, by 1.135 dB at a width of 6 and
    // twice that at 12.
    const struct {
        float knee;
        double in, out;
    } rows[] = {
        {0, -20, -20},     {0, -40, -55},      {0, -50, -80},   {0, -30, -30},
        {6, -30, -31.135}, {12, -30, -32.270}, {12, -60, -105}, {12, 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_NEAR(DynCurveEval(Expander(2.5f, r.knee), r.in), r.out, 0.001)
            << "knee " << r.knee << " at " << r.in;
    }
}

TEST(DynCurve, ARatioOfOneIsTheLevelPlusTheGainEverywhere) {
    const DynCurve curve = Expander(1.0f, 12.0f, 6.0f);
    EXPECT_DOUBLE_EQ(curve.normaliser, std::pow(10.0, 6.0 / 20.0));
    for (double x = -100.0; x <= 0.0; x += 0.5) {
        EXPECT_NEAR(DynCurveEval(curve, x), x + 6.0, 1e-9) << x;
    }
}

TEST(DynCurve, ASoftKneeTouchesBothSegmentsAndBendsOneWay) {
    // Near a ratio of 1 the arc is nearly straight: its centre lies thousands
    // of dB away, and only doubles keep it on the segments.
    for (const float ratio : {1.0001f, 1.001f, 1.05f, 2.5f, 50.0f}) {
        const DynCurve curve = Expander(ratio, 12.0f);
        const double cornerDrop = kThreshold - DynCurveEval(curve, kThreshold);
        EXPECT_GE(cornerDrop, 0.0) << ratio;
        EXPECT_LT(cornerDrop, 12.0 * (1.0 - 1.0 / ratio)) << ratio;

        const double step = 0.001;
        // The sweep starts on the steep segment, so the first slope may be as large as the ratio.
        // Each later slope may not exceed the one before it, which rules out a bulge or a second
        // bend.
        double lastSlope = ratio + 1e-6;
        for (double x = -60.0; x < 0.0; x += step) {
            const double slope = (DynCurveEval(curve, x + step) - DynCurveEval(curve, x)) / step;
            ASSERT_GE(slope, 1.0 - 1e-4) << ratio << " at " << x;
            ASSERT_LE(slope, lastSlope + 1e-4) << ratio << " at " << x;
            lastSlope = slope;
        }
        for (const DynPoint& touch : {curve.kneeStart, curve.kneeEnd}) {
            const double h = 1e-5;
            const double before = (DynCurveEval(curve, touch.x) - DynCurveEval(curve, touch.x - h)) / h;
            const double after = (DynCurveEval(curve, touch.x + h) - DynCurveEval(curve, touch.x)) / h;
            // Equal slopes on both sides mean the arc meets the segment as a tangent, without a
            // kink.
            EXPECT_NEAR(before, after, 0.01 * ratio) << ratio << " at " << touch.x;
            EXPECT_NEAR(DynCurveEval(curve, touch.x), touch.y, 1e-6) << ratio;
        }
    }
}

} // namespace
