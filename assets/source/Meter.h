#pragma once
/// The output meter: the picture of a fully lit bar, 11 x 109 pixels, as
/// high as the meter so that its rows are copied one for one from the bottom
/// up to the level. Its colour at each height says the level there: green to
/// -12 dB, yellow to amber up to -3 dB, red above.

#include <juce_graphics/juce_graphics.h>

#include <array>

/// A point of the meter's dB scale: where, from 0 at the bottom to 1 at the top.
struct MeterScalePoint {
    float position;
    float dB;
};

/// The meter's scale, ascending: the bar places a level between these points linearly.
inline constexpr std::array<MeterScalePoint, 7> kMeterScale{{
    {0.0f, -96.0f},
    {1.0f / 6.0f, -48.0f},
    {2.0f / 6.0f, -24.0f},
    {0.5f, -12.0f},
    {4.0f / 6.0f, -6.0f},
    {5.0f / 6.0f, -3.0f},
    {1.0f, 0.0f},
}};

inline constexpr int kMeterImageWidth = 11;
inline constexpr int kMeterImageHeight = 109;

/// The scale position of a level, 0..1, clamped at the ends.
float meterPosition(float dB);
/// The level at a scale position.
float meterLevel(float position);
/// The lit colour at a level (before the bar's rounding across its width).
juce::Colour meterColour(float dB);
/// The lit bar's colour at row `row` (0 at the top) and column `column`.
juce::Colour meterPixel(int column, int row);

juce::Image drawMeterImage();
