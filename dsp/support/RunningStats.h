#pragma once
/// Count, minimum, maximum, mean and standard deviation of a stream of samples,
/// kept without storing them. The deviation is summed about the first sample,
/// so it stays accurate for samples far from zero (timer readings, clocks).
/// One thread at a time.

#include <cstdint>

/// All zero when cleared.
struct RunningStats {
    double min = 0.0;
    double max = 0.0;
    double total = 0.0;
    double first = 0.0;     ///< the first sample added
    double sumDiff = 0.0;   ///< sum of (x - first)
    double sumSqDiff = 0.0; ///< sum of (x - first)^2
    int32_t count = 0;
};

void RunningStatsClear(RunningStats* s);
/// Adds one sample; returns the new count.
int32_t RunningStatsAdd(RunningStats* s, double x);

int32_t RunningStatsCount(const RunningStats* s);
double RunningStatsMin(const RunningStats* s);  ///< 0 while empty
double RunningStatsMax(const RunningStats* s);  ///< 0 while empty
double RunningStatsMean(const RunningStats* s); ///< 0 while empty
/// Population standard deviation; 0 while empty.
double RunningStatsStdDev(const RunningStats* s);
