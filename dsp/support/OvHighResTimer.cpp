#include "support/OvHighResTimer.h"

#include "support/Os.h"
#include "support/OvLog.h"

namespace {
constexpr double kMsPerSecond = 1000.0;
}

void OvHighResTimerClear(OvHighResTimer* t) {
    RunningStatsClear(&t->intervals);
    t->start = 0;
    t->listener = nullptr;
}

void OvHighResTimerStart(OvHighResTimer* t) {
    t->start = OvHighResTimerCount();
}

void OvHighResTimerStop(OvHighResTimer* t) {
    if (t->start == 0) {
        return;
    }
    const double elapsed = OvHighResTimerSeconds(OvHighResTimerCount() - t->start);
    RunningStatsAdd(&t->intervals, elapsed);
    if (t->listener && elapsed > t->threshold) {
        t->listener->OnIntervalExceeded(elapsed, t->threshold);
    }
}

void OvHighResTimerLog(const OvHighResTimer* t, const char* name) {
    if (OvLogGetLevel() < kOvLogDetail) {
        return;
    }
    const RunningStats* s = &t->intervals;
    OvLogDetail("OvHighResTimer", "%s count %d min %g max %g avg %g ms", name ? name : "",
                static_cast<int>(RunningStatsCount(s)), RunningStatsMin(s) * kMsPerSecond,
                RunningStatsMax(s) * kMsPerSecond, RunningStatsMean(s) * kMsPerSecond);
}

int64_t OvHighResTimerCount() {
    return OsPerfCounter();
}

int64_t OvHighResTimerFrequency() {
    return OsPerfFrequency();
}

double OvHighResTimerSeconds(int64_t count) {
    return static_cast<double>(count) / static_cast<double>(OvHighResTimerFrequency());
}
