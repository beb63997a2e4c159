/*
 * Keeps a JUCE slider in step with one processor parameter. The constructor binds through
 * setParameterIndex, and each later read finds the parameter afresh from the stored index through
 * boundParameter.
 */
#include "widgets/OvSlider.h"

#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"

OvSlider::OvSlider(const juce::String& name, OvProcessor* owner, int index)
    : juce::Slider(name), processor(owner) {
    setPopupMenuEnabled(false);
    setRange(0.0, 1.0);
    setParameterIndex(index);
}

OvSlider::~OvSlider() = default;

OvParameter* OvSlider::boundParameter() const {
    return processor != nullptr && paramIndex >= 0 ? processor->getParam(paramIndex) : nullptr;
}

void OvSlider::setParameterIndex(int index) {
    paramIndex = index;
    // A negative index skips this block, so the slider keeps its last value and double-click
    // value.
    if (const OvParameter* param = boundParameter()) {
        setDoubleClickReturnValue(true, param->getDefaultValue(), juce::ModifierKeys::altModifier);
        updateFromParameter();
    }
}

void OvSlider::setImageStrip(ImageStrip* newStrip) {
    strip = newStrip;
    repaint();
}

void OvSlider::updateFromParameter() {
    if (const OvParameter* param = boundParameter()) {
        // Silent, so that a value just read does not go back through the listeners as an edit.
        setValue(param->getValue(), juce::dontSendNotification);
    }
}

juce::String OvSlider::getTextFromValue(double value) {
    const OvParameter* param = boundParameter();
    return param != nullptr ? param->getTextWithUnits(static_cast<float>(value)) : juce::String();
}
