#pragma once
/// The preset manager's list of user presets, in which the user renames,
/// deletes and reorders them. It works on the records it is given, in place:
/// callers hand in copies of what they keep.
///
/// The records belong to whoever handed them in, except that the list frees
/// a record when the user deletes it. So after the list was edited, its
/// caller owns exactly the records `getPresets` gives, whatever the window's
/// outcome, and the list never frees them.
///
/// Every operation acts on the selected row and does nothing without one.
/// Message thread only.

#include "PresetListItemModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ModalGuard;
struct PresetRecord;

class PresetListEditor : public juce::Component {
public:
    /// The Rename dialog runs through `guard`, which outlives the list.
    explicit PresetListEditor(ModalGuard& guard);
    ~PresetListEditor() override;

    /// Shows these records, in this order (the array is copied, not the records).
    void setPresets(const juce::Array<PresetRecord*>& records);
    /// The records as the user left them, in the list's order.
    juce::Array<PresetRecord*> getPresets() const { return presets; }
    int getNumPresets() const { return presets.size(); }
    /// The record of a row; null outside the list.
    const PresetRecord* getPreset(int row) const { return presets[row]; }

    /// Asks for a new name in the Rename dialog; OK stores it, in the form the
    /// presets file keeps. Cancel, or the guard's owner going, changes nothing.
    void rename();
    /// Frees the selected record. The row after it becomes selected, or the
    /// new last row when it was the last.
    void deleteSelected();
    /// Moves the selected record one row up or down and keeps it selected; the
    /// first row cannot go up nor the last down.
    void moveUp();
    void moveDown();

    void resized() override;

private:
    void moveSelected(int rows);

    ModalGuard& guard;
    juce::Array<PresetRecord*> presets;
    PresetListItemModel model{this};
    juce::ListBox listBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetListEditor)
};
