#pragma once
/// The rotary form of `OvSlider`: dragged vertically and without a text box
/// until its owner applies the drag-mode preference. Message thread only.

#include "widgets/OvSlider.h"

class OvImageKnob : public OvSlider {
public:
    OvImageKnob(const juce::String& name, OvProcessor* processor, int paramIndex);
};
