#pragma once
/// What the "Save As" and "Rename" dialogs share: asking for a preset name in
/// a dialog whose content is a `SaveAsPresetComponent`. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class ModalGuard;

/// Centres `dialog` at its size, shows it always on top with the keyboard
/// focus in the name field (the window itself takes none), and runs it
/// through `guard`. True, with `name` set to the name entered (in the form
/// the presets file stores), when it ended with OK or Return. False, with
/// `name` untouched, for Cancel, Escape or the close button, and when the
/// guard's owner went during the loop: the caller then returns at once.
bool runPresetNameDialog(juce::DialogWindow& dialog, ModalGuard& guard, juce::String& name);
