#pragma once
/// A slider over one of the processor's parameters, in the parameter's
/// normalised 0..1 range, drawn from a film strip by `OvLookAndFeel`. It
/// reads the parameter only when bound and when its owner asks
/// (`updateFromParameter`); edits reach the parameter through the owner's
/// slider listener. A double-click or an Alt-click returns it to the
/// parameter's default. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvProcessor;
class OvParameter;
struct ImageStrip;

class OvSlider : public juce::Slider {
public:
    /// `processor` is not owned; `paramIndex` below 0 leaves the slider unbound.
    OvSlider(const juce::String& name, OvProcessor* processor, int paramIndex);
    ~OvSlider() override;

    /// Binds the slider to another parameter: its double-click value becomes
    /// that parameter's default and its value that parameter's value.
    void setParameterIndex(int index);
    int getParameterIndex() const { return paramIndex; }
    /// Not owned; null draws nothing.
    void setImageStrip(ImageStrip* newStrip);
    ImageStrip* getImageStrip() const { return strip; }
    /// The slider takes the parameter's normalised value without telling its listeners.
    void updateFromParameter();

    /// The parameter's text with its unit; empty while unbound.
    juce::String getTextFromValue(double value) override;

private:
    OvParameter* boundParameter() const;

    ImageStrip* strip = nullptr;
    OvProcessor* processor;
    int paramIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvSlider)
};
