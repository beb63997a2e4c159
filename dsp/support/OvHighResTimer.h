#pragma once
/// An interval timer on the performance counter: each start-stop pair adds
/// its interval in seconds to running statistics, and an interval longer than
/// a threshold is reported to a listener. One thread at a time; start and stop
/// neither allocate nor lock, so they may bracket audio processing.

#include "support/RunningStats.h"

#include <cstdint>

/// Told of each interval that exceeds the timer's threshold, on the thread
/// that stops the timer.
class OvHighResTimerListener {
public:
    virtual ~OvHighResTimerListener() = default;
    virtual void OnIntervalExceeded(double elapsedSeconds, double thresholdSeconds) = 0;
};

struct OvHighResTimer {
    RunningStats intervals;                     ///< seconds
    int64_t start = 0;                          ///< counter value; 0 = not started
    double threshold = 0.0;                     ///< seconds
    OvHighResTimerListener* listener = nullptr; ///< not owned; null = none
};

/// Clears the statistics, the start and the listener; the threshold stays.
void OvHighResTimerClear(OvHighResTimer* t);
/// Notes the counter now.
void OvHighResTimerStart(OvHighResTimer* t);
/// Adds the interval since the start to the statistics and tells the listener
/// when it exceeds the threshold. Does nothing when the timer was never
/// started. The start is kept, so further stops measure from it too.
void OvHighResTimerStop(OvHighResTimer* t);
/// At the detail log level only, logs the interval statistics in milliseconds
/// under `name` (null for none).
void OvHighResTimerLog(const OvHighResTimer* t, const char* name);

/// The performance counter, its ticks per second, and ticks as seconds.
int64_t OvHighResTimerCount();
int64_t OvHighResTimerFrequency();
double OvHighResTimerSeconds(int64_t count);
