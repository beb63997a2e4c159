#pragma once
/// The modal "Save As" dialog of the preset menu, which asks for the name of
/// a new user preset: a `SaveAsPresetComponent`, with a close button only.
/// The close button and Escape end it as cancelled (0). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class ModalGuard;

class SaveAsDialog : public juce::DialogWindow {
public:
    /// Placed on the desktop, sized to its content, whose name field is empty.
    SaveAsDialog();
    ~SaveAsDialog() override;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SaveAsDialog)
};

/// Asks for the new preset's name, as `runPresetNameDialog` does: true, with
/// `name` set, on OK. The name may be empty.
bool showSaveAsDialog(ModalGuard& guard, juce::String& name);
