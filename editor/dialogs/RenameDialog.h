#pragma once
/// The modal "Rename" dialog of the preset manager: a `SaveAsPresetComponent`
/// holding the preset's name, with a close button only. The close button and
/// Escape end it as cancelled (0). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class ModalGuard;

class RenameDialog : public juce::DialogWindow {
public:
    /// Placed on the desktop, sized to its content, which starts with `name`.
    explicit RenameDialog(const juce::String& name);
    ~RenameDialog() override;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RenameDialog)
};

/// Asks for a new name for the preset named `name`, as `runPresetNameDialog`
/// does: true, with `name` replaced, on OK.
bool showRenameDialog(ModalGuard& guard, juce::String& name);
