#pragma once
/// The static curve of the dynamics processor: output level against input
/// level, both in dB. Two straight segments meet at the corner (threshold,
/// threshold + gain offset): above it the slope is 1, below it the slope is
/// 1 / ratio, where `ratio` is the stored ratio (an expander stores the
/// reciprocal of its ratio, so its lower segment falls that many dB per dB). A
/// soft knee replaces the corner with a circular arc that touches both
/// segments `knee` dB (measured along each segment) from the corner.
///
/// Kept in doubles: near a ratio of 1 the arc's centre lies far away and its
/// radius is huge, and in floats the arc would miss the segments by a dB or more.

struct DynPoint {
    double x = 0.0; ///< input level, dB
    double y = 0.0; ///< output level, dB
};

struct DynCurve {
    DynPoint corner;
    DynPoint kneeStart; ///< where the arc leaves the lower segment
    DynPoint kneeEnd;   ///< where the arc joins the upper segment
    DynPoint centre;    ///< of the arc
    DynPoint lower;     ///< unit direction of the lower segment
    DynPoint upper;     ///< unit direction of the upper segment
    double radius = 0.0;
    double normaliser = 1.0; ///< linear gain of the offset: 10^(gain offset / 20)
};

/// Below this the segments count as parallel (ratio 1): no arc.
inline constexpr double kDynParallelLimit = 1e-6;

/// `ratio` in (0, 1] for an expander (0.02 to 1 in this system), dB for the rest.
DynCurve DynCurveBuild(float thresholdDb, float ratio, float gainOffsetDb, float kneeDb);
/// The output level for an input level, dB.
double DynCurveEval(const DynCurve& curve, double x);
