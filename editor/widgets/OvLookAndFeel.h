#pragma once
/// Draws the rotary `OvSlider`s from their film strips: the frame for the
/// slider's position, scaled into the slider's area; the rotary angles play no
/// part. A disabled slider, one without a strip and any other slider draw
/// nothing. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvLookAndFeel : public juce::LookAndFeel_V2 {
public:
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
