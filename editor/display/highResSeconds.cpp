/*
 * Readings go through one function pointer that is never null, since installing null puts the
 * performance counter back.
 */
#include "display/highResSeconds.h"

#include "support/OvHighResTimer.h"

namespace {

double counterSeconds() {
    const int64_t frequency = OvHighResTimerFrequency();
    if (frequency <= 0) {
        return 0.0;
    }
    // Both counts become doubles before the division; an integer division would lose the fractions
    // of a second.
    return static_cast<double>(OvHighResTimerCount()) / static_cast<double>(frequency);
}

HighResClock currentClock = &counterSeconds;

} // namespace

double highResSeconds() {
    return currentClock();
}

void setHighResClock(HighResClock clock) {
    currentClock = clock != nullptr ? clock : &counterSeconds;
}
