#pragma once
/// A meter bar: the lit part of the meter image up to the level's position on
/// the bar's scale, and optionally a one-pixel peak line at the peak's
/// position. Both show the image's own pixels at their heights, so the line
/// takes the colour of the image where it sits; the image keeps its own
/// vertical scale (rows are copied from the bottom) and is stretched across
/// the bar. Without its image the bar draws nothing. Message thread.

#include "display/MeterBarConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OvMeterVal;

class OvMeterBar : public juce::Component {
public:
    /// Loads the configuration's image from the installed "gui" folder. The
    /// values are not owned; `peak` may be null.
    OvMeterBar(const MeterBarConfig& config, OvMeterVal* level, OvMeterVal* peak);
    ~OvMeterBar() override;

    void paint(juce::Graphics& g) override;

private:
    /// Copies the image's slice [a, b), counted from the bar's start, onto the bar.
    void drawSlice(juce::Graphics& g, int a, int b) const;

    juce::Image meterImage;
    OvMeterVal* levelVal;
    OvMeterVal* peakVal;
    MeterBarConfig config;
    LookupTable scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvMeterBar)
};
