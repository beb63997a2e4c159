#pragma once
/// A level meter drawn from a film strip: the strip's frames show the bar at
/// rising levels, and the frame for the shown level is scaled to the
/// component. An optional two-frame lamp lights at 0 dB and above. On each
/// tick of its timer (the owner starts it at the rate it wants) the meter
/// takes a reading and shows it through a `LevelSmoother`: rises at once,
/// falls by at most `fallStep` per tick. Levels in dB. Message thread only.

#include "widgets/LevelSmoother.h"
#include "widgets/PiecewiseLinear.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ImageStrip;

class OvImageStripMeter : public juce::Component, public juce::Timer {
public:
    /// One reading of the level to show.
    struct Reading {
        float value = 0.0f;          ///< dB
        float readingFloor = -96.0f; ///< dB; the reading never shows below it
        bool valid = false;
    };

    OvImageStripMeter() = default;

    /// The bar's strip; not owned.
    void setStrip(ImageStrip* newStrip);
    /// The lamp's two-frame strip (off, on) and where it is drawn at its own
    /// size; not owned, null for none.
    void setLedStrip(ImageStrip* newLedStrip, int x, int y);
    /// The displayed range in dB; `floor` is negative.
    void setRange(float floorDb, float ceilingDb);
    /// dB per tick.
    void setFallStep(float dB);
    /// Places a level on the bar (0 bottom, 1 top) through this table instead
    /// of linearly from `floor` to 0 dB; the points are not copied. Null for none.
    void setScale(const LookupPoint* points, int count);
    /// Shows `dB` at once.
    void setLevel(float dB);
    float getLevel() const { return smoother.level; }

    /// The level to show; this meter shows none, so it falls to its floor.
    virtual Reading getReading() { return {}; }

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

private:
    /// Where the shown level sits on the bar, 0 to 1.
    float barPosition() const;

    ImageStrip* strip = nullptr;
    ImageStrip* ledStrip = nullptr;
    int ledX = 0;
    int ledY = 0;
    LevelSmoother smoother; ///< floor, ceiling, fall step and the shown level
    LookupTable scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvImageStripMeter)
};
