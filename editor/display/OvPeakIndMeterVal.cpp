/*
 * Runs the peak line as three states, idle, holding and falling, that move on only inside get and
 * set; no timer drives them. stateTime is the start of whichever state is current.
 */
#include "display/OvPeakIndMeterVal.h"

#include "display/highResSeconds.h"

OvPeakIndMeterVal::OvPeakIndMeterVal(float floor, float fallRate_) : OvMeterVal(floor), fallRate(fallRate_) {}

float OvPeakIndMeterVal::get() {
    advanceHold();
    return curValue;
}

void OvPeakIndMeterVal::set(float value, bool valid) {
    const bool reaches = invertScale ? value <= curValue : value >= curValue;
    if (valid && reaches) {
        store(value);
        holdState = kHolding;
        stateTime = highResSeconds();
    }
    advanceHold();
}

void OvPeakIndMeterVal::reset() {
    OvMeterVal::reset();
    holdState = kIdle;
    stateTime = 0.0;
}

void OvPeakIndMeterVal::dropToFloor() {
    curValue = floorValue;
    changedFlag = true;
    stateTime = 0.0;
    holdState = kIdle;
}

void OvPeakIndMeterVal::advanceHold() {
    const double now = highResSeconds();
    switch (holdState) {
    case kHolding: {
        const bool holdOver = (now - stateTime) * 1000.0 > holdMs;
        if (!holdOver) {
            return;
        }
        if (!decayEnabled) {
            dropToFloor();
            return;
        }
        fallStart = curValue;
        stateTime = now;
        holdState = kFalling;
        return;
    }
    case kFalling: {
        // Computed from the start of the fall, not from the last read, so the speed does not
        // depend on how often the value is read: from -6 dB at 20 dB per second, half a second
        // gives -16 dB.
        const auto fallen = static_cast<float>(fallStart - (now - stateTime) * fallRate);
        if (fallen < floorValue) {
            dropToFloor();
            return;
        }
        store(fallen);
        return;
    }
    case kIdle:
        return;
    }
}
