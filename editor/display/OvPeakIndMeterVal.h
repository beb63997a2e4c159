#pragma once
/// The value behind a peak line: a value at or above the current one is held
/// for `kHoldMs`, then falls at a fixed rate in dB per second until it reaches
/// the floor, unless a value at or above the falling one is held again first.
/// Fed with the level on every tick, a falling line therefore stops at the
/// level as soon as the level reaches it. Message thread.

#include "display/OvMeterVal.h"

class OvPeakIndMeterVal : public OvMeterVal {
public:
    static constexpr int kHoldMs = 500;

    /// `fallRate` in dB per second.
    OvPeakIndMeterVal(float floor, float fallRate);

    float get() override;
    /// A valid value at or above the current one (at or below with the
    /// inverted scale) is held from now; an equal value restarts the hold.
    void set(float value, bool valid) override;
    void reset() override;

    /// Without decay a held value drops straight to the floor when its hold ends.
    void setDecayEnabled(bool enabled) { decayEnabled = enabled; }

private:
    enum HoldState : int { kIdle = 0, kHolding = 1, kFalling = 2 };

    /// Ends a hold that has lasted long enough, or moves a falling value down.
    void advanceHold();
    void dropToFloor();

    int holdMs = kHoldMs;
    bool decayEnabled = true;
    float fallRate; ///< dB per second
    HoldState holdState = kIdle;
    double stateTime = 0.0; ///< seconds when the hold or the fall began
    float fallStart = 0.0f; ///< the value when the fall began
};
