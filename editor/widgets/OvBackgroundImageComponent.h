#pragma once
/// The editor's panel image, centred. A click anywhere on it commits a value
/// text that is being typed and releases the keyboard focus, as a click
/// outside a text field does elsewhere. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvEditor;

class OvBackgroundImageComponent : public juce::ImageComponent {
public:
    /// `editor` is the owner, not owned; may be null.
    explicit OvBackgroundImageComponent(OvEditor* editor);
    ~OvBackgroundImageComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;

private:
    OvEditor* editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvBackgroundImageComponent)
};
