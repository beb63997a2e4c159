#pragma once
/// A meter value that counts only for a while after it was set: a level that
/// stops arriving drops to the floor in one step, `kValidMs` after its last
/// valid value (seen at the next read or invalid set). Message thread.

#include "display/OvMeterVal.h"

class OvValidMeterVal : public OvMeterVal {
public:
    static constexpr int kValidMs = 200;

    explicit OvValidMeterVal(float floor);

    /// The current value, or the floor once it expired.
    float get() override;
    /// A valid value is taken and counts from now; an invalid one only ages
    /// the current value.
    void set(float value, bool valid) override;
    void reset() override;

private:
    /// Drops to the floor when more than `validMs` passed since the last valid value.
    void checkExpiry();

    bool validFlag = false;
    double stateTime = 0.0; ///< seconds of the last valid set
    int validMs = kValidMs;
};
