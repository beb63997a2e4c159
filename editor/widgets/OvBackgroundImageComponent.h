#pragma once
/// The editor's panel image, centred. A click anywhere on it commits a value
/// text that is being typed and releases the keyboard focus, as a click
/// outside a text field does elsewhere. Message thread only.

#include "widgets/OvCachedImageComponent.h"

class OvEditor;

class OvBackgroundImageComponent : public OvCachedImageComponent {
public:
    /// `editor` is the owner, not owned; may be null.
    explicit OvBackgroundImageComponent(OvEditor* editor);
    ~OvBackgroundImageComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;

private:
    OvEditor* editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvBackgroundImageComponent)
};
