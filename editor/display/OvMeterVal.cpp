/*
 * Keeps a meter's last valid level and a change mark that its owner reads and clears in one step.
 */
#include "display/OvMeterVal.h"

OvMeterVal::OvMeterVal(float floor) : curValue(floor), floorValue(floor) {}

float OvMeterVal::get() {
    return curValue;
}

void OvMeterVal::set(float value, bool valid) {
    if (valid) {
        store(value);
    }
}

void OvMeterVal::reset() {
    curValue = floorValue;
    changedFlag = true;
}

bool OvMeterVal::takeChanged() {
    const bool changed = changedFlag;
    changedFlag = false;
    return changed;
}

void OvMeterVal::store(float value) {
    // The comparison needs the old value, so it comes before the assignment.
    if (value != curValue) {
        changedFlag = true;
    }
    curValue = value;
}
