/*
 * Supplies a list box with its rows while holding no preset data itself: the row count, the names
 * and the user's actions all go through the editor. Since the count is read afresh on each call,
 * the editor must have its list box update after changing the array.
 */
#include "PresetListItemModel.h"

#include "PresetListEditor.h"

#include "presets/PresetRecord.h"

namespace {

constexpr float kFontToRowHeight = 0.7f;
constexpr int kTextX = 5;

/// A colour of the default look-and-feel; black where it sets none.
juce::Colour DefaultColour(int colourId) {
    const juce::LookAndFeel& look = juce::LookAndFeel::getDefaultLookAndFeel();
    return look.isColourSpecified(colourId) ? look.findColour(colourId) : juce::Colours::black;
}

} // namespace

PresetListItemModel::PresetListItemModel(PresetListEditor* e) : editor(e) {}

int PresetListItemModel::getNumRows() {
    return editor->getNumPresets();
}

void PresetListItemModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (selected) {
        g.fillAll(DefaultColour(juce::TextEditor::highlightColourId));
    }
    g.setColour(DefaultColour(juce::TextEditor::textColourId));
    // The font follows the row height: a row 20 pixels high gets a 14 pixel font.
    g.setFont(static_cast<float>(height) * kFontToRowHeight);
    // The list box may paint rows past the last preset; the editor gives null there and the row
    // stays without text.
    if (const PresetRecord* preset = editor->getPreset(row)) {
        g.drawText(juce::String::fromUTF8(PresetRecordGetName(preset)), kTextX, 0, width, height,
                   juce::Justification::centredLeft, true);
    }
}

void PresetListItemModel::listBoxItemDoubleClicked(int, const juce::MouseEvent&) {
    // The click that came first selected the row.
    editor->rename();
}

void PresetListItemModel::selectedRowsChanged(int) {}

// The row passed in is ignored: the editor looks up the selection itself and does nothing without
// one.
void PresetListItemModel::deleteKeyPressed(int) {
    editor->deleteSelected();
}
