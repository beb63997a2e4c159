#include "PresetListEditor.h"

#include "RenameDialog.h"

#include "presets/PresetRecord.h"

namespace {

constexpr int kListMargin = 4; ///< pixels on every side of the list box

} // namespace

PresetListEditor::PresetListEditor(ModalGuard& g)
    : juce::Component("PresetListEditor"), guard(g), listBox({}, &model) {
    listBox.setMultipleSelectionEnabled(false);
    addAndMakeVisible(listBox);
}

PresetListEditor::~PresetListEditor() = default;

void PresetListEditor::setPresets(const juce::Array<PresetRecord*>& records) {
    presets = records;
    listBox.updateContent();
    listBox.repaint();
}

void PresetListEditor::rename() {
    const int row = listBox.getSelectedRow();
    PresetRecord* const record = presets[row];
    if (record == nullptr) {
        return;
    }
    juce::String name = juce::String::fromUTF8(PresetRecordGetName(record));
    // False for a cancel, and when the guard's owner went: then this list may
    // be gone too.
    if (!showRenameDialog(guard, name)) {
        return;
    }
    // Out of memory keeps the old name.
    PresetRecordSetName(record, name.toRawUTF8());
    listBox.repaint();
}

void PresetListEditor::deleteSelected() {
    const int row = listBox.getSelectedRow();
    if (!juce::isPositiveAndBelow(row, presets.size())) {
        return;
    }
    PresetRecordFree(presets.removeAndReturn(row));
    const bool wasLast = row == presets.size();
    if (wasLast) {
        listBox.deselectRow(row);
        if (!presets.isEmpty()) {
            listBox.selectRow(presets.size() - 1);
        }
    }
    listBox.updateContent();
    // The rows below the deleted one now show other records.
    listBox.repaint();
}

void PresetListEditor::moveUp() {
    moveSelected(-1);
}

void PresetListEditor::moveDown() {
    moveSelected(1);
}

void PresetListEditor::moveSelected(int rows) {
    const int row = listBox.getSelectedRow();
    const int target = row + rows;
    const bool movable = row >= 0 && juce::isPositiveAndBelow(target, presets.size());
    if (!movable) {
        return;
    }
    presets.move(row, target);
    listBox.deselectRow(row);
    listBox.selectRow(target); // scrolled into view, the only one selected
    listBox.repaint();
}

void PresetListEditor::resized() {
    listBox.setBounds(getLocalBounds().reduced(kListMargin));
}
