#pragma once
/// The value behind a meter: a level in dB with a floor, and a mark that tells
/// the meter's owner whether it changed since the owner last looked, so that a
/// steady meter causes no repaint. The base holds the last valid value; its
/// forms let a value expire (`OvValidMeterVal`) or hold and fall like a peak
/// line (`OvPeakIndMeterVal`). Times come from `highResSeconds`. Message thread.

class OvMeterVal {
public:
    /// Starts at the floor, unchanged.
    explicit OvMeterVal(float floor);
    virtual ~OvMeterVal() = default;

    /// dB.
    virtual float get();
    /// Takes a valid value; an invalid one changes nothing. A value marks a
    /// change only when it differs from the current one (a NaN always does).
    virtual void set(float value, bool valid);
    /// Back to the floor, marked as a change.
    virtual void reset();

    /// The change mark, cleared by reading it.
    bool takeChanged();
    /// Smaller values count as larger, for meters of a reduction.
    void setInvertScale(bool invert) { invertScale = invert; }

protected:
    /// Marks a change when `value` differs from the current one, then takes it.
    void store(float value);

    float curValue;
    float floorValue;
    bool invertScale = false;
    bool changedFlag = false;
};
