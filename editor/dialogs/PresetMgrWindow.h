#pragma once
/// The "Preset Manager" window, in which the user renames, deletes and
/// reorders the user presets. It is placed on the desktop a quarter of the
/// screen area in from its top left corner, visible and always on top, sized
/// to its content.
///
/// The preset bank drives it:
///
///     PresetMgrWindow window(guard);
///     window.setPresets(copies);
///     const ModalGuard::Outcome outcome = guard.runModalLoop(window);
///     juce::Array<PresetRecord*> edited = window.getPresets();
///
/// OK ends the loop with 1, Cancel and the close button with 0. The window
/// works on the records it is given, in place, and frees those the user
/// deletes; whatever the outcome, the caller then owns exactly the records
/// `getPresets` gives (see `PresetListEditor`), also when the guard's owner
/// went during the loop. Message thread only.

#include "PresetMgrComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ModalGuard;
struct PresetRecord;

class PresetMgrWindow : public juce::DocumentWindow {
public:
    /// The Rename dialog that the window opens runs through `guard`, which
    /// outlives the window.
    explicit PresetMgrWindow(ModalGuard& guard);
    ~PresetMgrWindow() override;

    void setPresets(const juce::Array<PresetRecord*>& records) { content.setPresets(records); }
    juce::Array<PresetRecord*> getPresets() const { return content.getPresets(); }

    void closeButtonPressed() override;

private:
    PresetMgrComponent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetMgrWindow)
};
