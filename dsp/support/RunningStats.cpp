/*
 * Folds each sample into running sums, from which the mean and deviation are computed on request.
 * A count of zero is what makes the next sample set first, min and max, so a used accumulator must
 * be cleared before it takes a new series.
 */
#include "support/RunningStats.h"

#include <algorithm>
#include <cmath>

void RunningStatsClear(RunningStats* s) {
    *s = RunningStats{};
}

int32_t RunningStatsAdd(RunningStats* s, double x) {
    if (s->count == 0) {
        s->first = x;
        s->min = x;
        s->max = x;
    } else {
        s->min = std::min(s->min, x);
        s->max = std::max(s->max, x);
    }
    const double diff = x - s->first;
    s->count += 1;
    s->total += x;
    s->sumDiff += diff;
    s->sumSqDiff += diff * diff;
    return s->count;
}

int32_t RunningStatsCount(const RunningStats* s) {
    return s->count;
}

double RunningStatsMin(const RunningStats* s) {
    return s->min;
}

double RunningStatsMax(const RunningStats* s) {
    return s->max;
}

double RunningStatsMean(const RunningStats* s) {
    return s->count > 0 ? s->total / s->count : 0.0;
}

double RunningStatsStdDev(const RunningStats* s) {
    if (s->count <= 0) {
        return 0.0;
    }
    // Samples 10, 12 and 14 give sumDiff 6 and sumSqDiff 20, so the variance is (20 - 36 / 3) / 3,
    // about 2.67.
    const double n = s->count;
    // Over a very long run, rounding could take the difference a hair below zero.
    const double variance = (s->sumSqDiff - s->sumDiff * s->sumDiff / n) / n;
    return std::sqrt(std::max(variance, 0.0));
}
