#pragma once
/// The content of the "Save As" and "Rename" dialogs, 408 x 104 pixels: the
/// preset name's field, then Cancel (left) and OK (right), which end the
/// dialog's modal state with 0 and 1. Return in the field acts as OK.
///
/// The field holds a name as the presets file stores it: what is typed or
/// pasted takes that form as it goes in (a double quote becomes a single one,
/// a control character a blank, and the whole stays within the file's length
/// limit), so that the name the user sees is the one that reads back.
/// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class SaveAsPresetComponent : public juce::Component,
                              public juce::TextEditor::Listener,
                              public juce::Button::Listener {
public:
    /// The field starts with `initialName`, all of it selected.
    explicit SaveAsPresetComponent(const juce::String& initialName);
    ~SaveAsPresetComponent() override;

    /// The name in the field, in the form the presets file stores. (It hides
    /// the component's own name, which nothing asks this component for.)
    juce::String getName() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    juce::Label label{"new label"};
    juce::TextEditor presetName{"presetName"};
    juce::TextButton cancelButton{"cancelButton"};
    juce::TextButton okButton{"OK"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SaveAsPresetComponent)
};
