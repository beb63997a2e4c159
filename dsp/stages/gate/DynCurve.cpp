/*
 * Builds the level curve as two straight segments joined by a circular arc, and evaluates it by
 * choosing the lower segment, the upper segment or the arc from the input level.
 */
#include "stages/gate/DynCurve.h"

#include "support/DspMath.h"

#include <cmath>

namespace {

DynPoint Unit(double x, double y) {
    const double length = std::hypot(x, y);
    return {x / length, y / length};
}

} // namespace

DynCurve DynCurveBuild(float thresholdDb, float ratio, float gainOffsetDb, float kneeDb) {
    DynCurve c;
    const double knee = kneeDb;
    c.lower = Unit(1.0, 1.0 / static_cast<double>(ratio));
    c.upper = Unit(1.0, 1.0);
    c.corner = {thresholdDb, static_cast<double>(thresholdDb) + gainOffsetDb};
    c.kneeStart = {c.corner.x - knee * c.lower.x, c.corner.y - knee * c.lower.y};
    c.kneeEnd = {c.corner.x + knee * c.upper.x, c.corner.y + knee * c.upper.y};
    c.normaliser = DbToLin(gainOffsetDb);

    // The sine of the angle between the segments, positive for ratios below 1. Near 0 the division
    // below would blow up; with both knee points at the corner, DynCurveEval never reaches the
    // arc.
    const double w = c.upper.x * c.lower.y - c.lower.x * c.upper.y;
    const bool parallel = std::fabs(w) < kDynParallelLimit;
    if (parallel) {
        c.kneeStart = c.corner;
        c.kneeEnd = c.corner;
        c.centre = c.corner;
        return c;
    }
    // The centre is where the normals at the two knee points meet.
    const double d =
        ((c.kneeEnd.y - c.kneeStart.y) * c.upper.y + (c.kneeEnd.x - c.kneeStart.x) * c.upper.x) / w;
    c.centre = {c.kneeStart.x + d * c.lower.y, c.kneeStart.y - d * c.lower.x};
    c.radius = std::hypot(c.centre.x - c.kneeStart.x, c.centre.y - c.kneeStart.y);
    return c;
}

double DynCurveEval(const DynCurve& c, double x) {
    if (x < c.kneeStart.x) {
        return c.kneeStart.y + (x - c.kneeStart.x) * c.lower.y / c.lower.x;
    }
    if (x >= c.kneeEnd.x) {
        return c.kneeEnd.y + (x - c.kneeEnd.x) * c.upper.y / c.upper.x;
    }
    const double dx = x - c.centre.x;
    // For ratios below 1 the centre lies below the curve, so the arc is the upper half of the
    // circle.
    return c.centre.y + std::sqrt(c.radius * c.radius - dx * dx);
}
