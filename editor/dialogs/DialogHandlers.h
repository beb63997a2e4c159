#pragma once
/// What the editor's small modal dialogs share: their window close button
/// ends them as cancelled, and a dialog that takes Return as OK ends as
/// accepted on it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/// For a dialog's `closeButtonPressed`: leaves the modal state with 0.
void DialogCloseButtonPressed(juce::Component& dialog);

/// For a dialog's `keyPressed`: Return leaves the modal state with 1 and is
/// consumed (true); any other key is not.
bool DialogKeyPressed(juce::Component& dialog, const juce::KeyPress& key);
