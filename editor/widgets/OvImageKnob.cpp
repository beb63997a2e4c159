#include "widgets/OvImageKnob.h"

OvImageKnob::OvImageKnob(const juce::String& name, OvProcessor* owner, int index)
    : OvSlider(name, owner, index) {
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
}
