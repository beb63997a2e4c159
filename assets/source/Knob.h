#pragma once
/// The knob strip: `kKnobFrames` frames of one knob, from its lowest value to
/// its highest, one under the other. A lit arc and a pointer show the value
/// at a glance over 270 degrees, from -135 (lowest) through 0 (straight up)
/// to +135 (highest); the cap's lighting does not turn with it.

#include <juce_graphics/juce_graphics.h>

inline constexpr float kKnobStartDegrees = -135.0f;
inline constexpr float kKnobEndDegrees = 135.0f;

/// One frame in widget units (`kKnobWidth` x `kKnobHeight`) at `proportion`
/// 0..1 of the knob's travel.
void drawKnob(juce::Graphics& g, float proportion);

/// All frames, each `kArtScale` times the widget's size; frame i shows
/// proportion i / (`kKnobFrames` - 1).
juce::Image drawKnobStrip();
