#pragma once
/// The display's and the meters' clock under a test's control: while one
/// lives, `highResSeconds` reads the time it was set to, and nothing waits.

#include "display/highResSeconds.h"

namespace disp {

class TestClock {
public:
    explicit TestClock(double start = 0.0) {
        now() = start;
        setHighResClock(&read);
    }
    ~TestClock() { setHighResClock(nullptr); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void set(double seconds) { now() = seconds; }
    void advance(double seconds) { now() += seconds; }
    double get() const { return now(); }

private:
    static double& now() {
        static double seconds = 0.0;
        return seconds;
    }
    static double read() { return now(); }
};

} // namespace disp
