/*
 * Checks the interval timer from start and stop through its statistics to the listener and the log
 * line. Real time is used where just the order or the sign of an interval matters, and intervals
 * are put straight into the statistics where exact figures are compared. A timer holds a plain
 * pointer to its listener, so the tests declare the listener ahead of the timer or attach it to a
 * timer that they clear again.
 */
#include "support/OvHighResTimer.h"

#include "support/OvLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Report {
    double elapsed;
    double threshold;
};

class RecordingListener : public OvHighResTimerListener {
public:
    void OnIntervalExceeded(double elapsedSeconds, double thresholdSeconds) override {
        reports.push_back({elapsedSeconds, thresholdSeconds});
    }
    std::vector<Report> reports;
};

/// Lets the counter move on, so that an interval is surely above zero.
void WaitForTheCounterToMove() {
    // A start and a stop could otherwise read the same count. The interval would then be zero,
    // which is not above a threshold of zero, and the listener would hear nothing.
    const int64_t from = OvHighResTimerCount();
    while (OvHighResTimerCount() == from) {
    }
}

TEST(OvHighResTimer, StopWithoutStartAddsNothing) {
    RecordingListener listener;
    OvHighResTimer t;
    t.threshold = -1.0; // any interval would be reported
    t.listener = &listener;
    OvHighResTimerStop(&t);
    EXPECT_EQ(RunningStatsCount(&t.intervals), 0);
    EXPECT_TRUE(listener.reports.empty());
}

TEST(OvHighResTimer, ListenerHearsOnlyOfIntervalsAboveTheThreshold) {
    // With a threshold of zero, any interval in which the counter moved is reported. An hour is
    // far more than the wait can take, so the second case stays silent.
    const struct {
        double threshold;
        bool reported;
    } cases[] = {{0.0, true}, {3600.0, false}};
    for (const auto& c : cases) {
        RecordingListener listener;
        OvHighResTimer t;
        t.threshold = c.threshold;
        t.listener = &listener;
        OvHighResTimerStart(&t);
        WaitForTheCounterToMove();
        OvHighResTimerStop(&t);
        ASSERT_EQ(RunningStatsCount(&t.intervals), 1);
        // With a single interval recorded, the maximum is that interval, which gives the figure
        // the listener should have received.
        const double elapsed = RunningStatsMax(&t.intervals);
        EXPECT_GT(elapsed, 0.0);
        ASSERT_EQ(listener.reports.size(), c.reported ? 1u : 0u) << c.threshold;
        if (c.reported) {
            EXPECT_EQ(listener.reports[0].elapsed, elapsed);
            EXPECT_EQ(listener.reports[0].threshold, c.threshold);
        }
    }
}

TEST(OvHighResTimer, EachStopMeasuresFromTheLastStart) {
    OvHighResTimer t;
    OvHighResTimerStart(&t);
    WaitForTheCounterToMove();
    OvHighResTimerStop(&t);
    WaitForTheCounterToMove();
    // A stop leaves the start time in place, so this second interval runs from the same start and
    // contains the first one. That is why the two differ and the minimum lies below the maximum.
    OvHighResTimerStop(&t);
    ASSERT_EQ(RunningStatsCount(&t.intervals), 2);
    EXPECT_LT(RunningStatsMin(&t.intervals), RunningStatsMax(&t.intervals));

    RecordingListener listener;
    t.listener = &listener;
    t.threshold = 0.5;
    // Clearing empties the statistics and detaches the listener but keeps the threshold, so a
    // listener must be attached again before the timer is reused.
    OvHighResTimerClear(&t);
    EXPECT_EQ(RunningStatsCount(&t.intervals), 0);
    EXPECT_EQ(t.start, 0);
    EXPECT_EQ(t.listener, nullptr);
    EXPECT_EQ(t.threshold, 0.5);
}

TEST(OvHighResTimer, CountsConvertToSecondsAtTheCounterFrequency) {
    const int64_t frequency = OvHighResTimerFrequency();
    ASSERT_GT(frequency, 0);
    // Multiples of the frequency are whole seconds, so the result can be compared exactly.
    EXPECT_EQ(OvHighResTimerSeconds(frequency * 3), 3.0);
    EXPECT_EQ(OvHighResTimerSeconds(frequency / 2), 0.5);
}

/// Captures the logger's lines at a given level, and restores the logger after.
class OvHighResTimerLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        OvLogSetWriter(&OvHighResTimerLogTest::Capture, this);
        // The tag is the sole decoration, so the lines carry no time and can be compared as whole
        // texts.
        OvLogSetDecor(kOvLogDecorTag);
    }
    void TearDown() override {
        // The writer holds a pointer to this fixture, which is destroyed after the test, so it
        // must be taken out first.
        OvLogSetWriter(nullptr, nullptr);
        OvLogSetDecor(kOvLogDefaultDecor);
        OvLogSetLevel(kOvLogInfo);
    }
    static void Capture(void* arg, int level, const char* line) {
        EXPECT_EQ(level, kOvLogDetail);
        static_cast<OvHighResTimerLogTest*>(arg)->lines.emplace_back(line);
    }
    std::vector<std::string> lines;
};

TEST_F(OvHighResTimerLogTest, LogsMillisecondsAtTheDetailLevelOnly) {
    OvHighResTimer t;
    // Added by hand, so that the log line is known beforehand: 0.002 s and 0.004 s become min 2,
    // max 4 and avg 3 in milliseconds.
    RunningStatsAdd(&t.intervals, 0.002);
    RunningStatsAdd(&t.intervals, 0.004);
    OvLogSetLevel(kOvLogDebug);
    OvHighResTimerLog(&t, "fft");
    EXPECT_TRUE(lines.empty());

    OvLogSetLevel(kOvLogDetail);
    OvHighResTimerLog(&t, "fft");
    // A null name is printed as an empty one, which leaves two blanks before "count". The idle
    // timer after it must print zeros for its missing minimum, maximum and average.
    OvHighResTimerLog(&t, nullptr);
    OvHighResTimer idle;
    OvHighResTimerLog(&idle, "idle");
    EXPECT_EQ(lines, (std::vector<std::string>{"OvHighResTimer fft count 2 min 2 max 4 avg 3 ms",
                                               "OvHighResTimer  count 2 min 2 max 4 avg 3 ms",
                                               "OvHighResTimer idle count 0 min 0 max 0 avg 0 ms"}));
}

} // namespace
