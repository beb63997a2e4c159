#pragma once
/// The film-strip form of a meter: the strip's frames show the bar lit to
/// rising levels, and the frame for the value's place on the scale fills the
/// area; an optional two-frame indicator beside it lights (frame 1) at 0 dB
/// and above. For strip-drawn meters of the library; the output meters of
/// this product are `OvMeterBar`s. Message thread.

#include "widgets/PiecewiseLinear.h"

#include <juce_graphics/juce_graphics.h>

class OvMeterVal;
struct ImageStrip;

/// Draws frame trunc(position x frame count), limited to the strip's frames,
/// scaled over `area`, then the indicator's frame at `indicatorAt` at its own
/// size when there is an indicator.
void drawMeterStrip(juce::Graphics& g, juce::Rectangle<int> area, OvMeterVal& value, LookupTable scale,
                    const ImageStrip& strip, const ImageStrip* indicator, juce::Point<int> indicatorAt);
