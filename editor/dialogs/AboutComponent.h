#pragma once
/// The content of the "About" box, 348 x 272 pixels: the product's picture,
/// the version line and the build date under it, and OK. OK ends the box's
/// modal state with 1; a click anywhere else on it, with 0. The picture is
/// compiled into the plug-in; should it not decode, the box shows the rest.
/// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvProcessor;

class AboutComponent : public juce::Component, public juce::Button::Listener {
public:
    /// The version line is that of `processor` (not null), read here once:
    /// the box keeps no pointer to it.
    explicit AboutComponent(OvProcessor* processor);
    ~AboutComponent() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::Label productLabel{"product"};
    juce::Label buildLabel{"new label"};
    juce::TextButton okButton{"okButton"};
    juce::Image aboutImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};
