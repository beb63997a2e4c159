#pragma once
/// The output meter: the picture of a fully lit bar, as large as the meters
/// of `kMeters` and made at 1x, so that its rows are copied one for one from
/// the bottom up to the level. Its colour at each height says the level
/// there: green to -12 dB, yellow to amber up to -3 dB, red above.

#include "PelEditorLayout.h"
#include "display/MeterScale.h"

#include <juce_graphics/juce_graphics.h>

/// The meter's scale, ascending: the bar places a level (`in`, dB) between
/// these points linearly (`out`, 0 at the bottom to 1 at the top).
inline constexpr LookupTable kMeterScale{kMeterDbScale};

inline constexpr int kMeterImageWidth = kMeters[0].w;
inline constexpr int kMeterImageHeight = kMeters[0].h;

/// The level at a scale position: the inverse of `meterPosition` over `kMeterScale`.
float meterLevel(float position);
/// The lit colour at a level (before the bar's rounding across its width).
juce::Colour meterColour(float dB);
/// The lit bar's colour at row `row` (0 at the top) and column `column`.
juce::Colour meterPixel(int column, int row);

juce::Image drawMeterImage();
