/*
 * Stamps each valid level with the clock and checks the stamp on reads and invalid sets; no timer
 * runs.
 */
#include "display/OvValidMeterVal.h"

#include "display/highResSeconds.h"

OvValidMeterVal::OvValidMeterVal(float floor) : OvMeterVal(floor) {}

float OvValidMeterVal::get() {
    checkExpiry();
    return curValue;
}

void OvValidMeterVal::set(float value, bool valid) {
    if (!valid) {
        checkExpiry();
        return;
    }
    store(value);
    validFlag = true;
    stateTime = highResSeconds();
}

void OvValidMeterVal::reset() {
    OvMeterVal::reset();
    validFlag = false;
    stateTime = 0.0;
}

void OvValidMeterVal::checkExpiry() {
    // The reset clears validFlag, so an expired value marks one change and not one at every later
    // read.
    const bool expired = validFlag && highResSeconds() - stateTime > validMs / 1000.0;
    if (expired) {
        reset();
    }
}
