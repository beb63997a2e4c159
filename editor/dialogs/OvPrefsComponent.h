#pragma once
/// The content of the preferences dialog: the property panel with one row per
/// preference, and Cancel (left) and OK (right) below it. OK ends the dialog's
/// modal state with 1, Cancel with 0. The layout is fixed when it is built:
/// 400 pixels wide, the panel's height plus 48. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvPrefsComponent : public juce::Component, public juce::Button::Listener {
public:
    /// Shows `panel` as a child; it is not owned and must outlive this.
    explicit OvPrefsComponent(juce::PropertyPanel* panel);
    ~OvPrefsComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::TextButton okButton{"okButton"};
    juce::TextButton cancelButton{"cancelButton"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPrefsComponent)
};
