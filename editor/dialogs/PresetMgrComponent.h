#pragma once
/// The content of the "Preset Manager" window, 352 x 408 pixels: the list of
/// user presets, and under it Rename, Delete, Move Up and Move Down, then
/// Cancel (left) and OK (right), which end the window's modal state with 0
/// and 1. Message thread only.

#include "PresetListEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ModalGuard;
struct PresetRecord;

class PresetMgrComponent : public juce::Component, public juce::Button::Listener {
public:
    /// The Rename dialog runs through `guard`, which outlives this.
    explicit PresetMgrComponent(ModalGuard& guard);
    ~PresetMgrComponent() override;

    /// As the list's: the array is copied, the records are worked on in place.
    void setPresets(const juce::Array<PresetRecord*>& records) { listEditor.setPresets(records); }
    juce::Array<PresetRecord*> getPresets() const { return listEditor.getPresets(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    /// Where each child goes and what it says.
    struct ButtonRow;
    static const ButtonRow kButtons[];

    PresetListEditor listEditor;
    juce::TextButton renameButton;
    juce::TextButton deleteButton;
    juce::TextButton upButton;
    juce::TextButton downButton;
    juce::TextButton cancelButton;
    juce::TextButton okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetMgrComponent)
};
