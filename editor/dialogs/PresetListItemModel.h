#pragma once
/// What the preset manager's list box shows and does: one row per preset of
/// its `PresetListEditor`, drawn with the preset's name; a double click renames
/// the row's preset and the Delete key deletes the selected one. Message
/// thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class PresetListEditor;

class PresetListItemModel : public juce::ListBoxModel {
public:
    /// `editor` owns the model and outlives it.
    explicit PresetListItemModel(PresetListEditor* editor);

    int getNumRows() override;
    /// The selected row on the text editors' highlight colour, the name in
    /// their text colour, cut with an ellipsis when it does not fit.
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;

private:
    PresetListEditor* const editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetListItemModel)
};
