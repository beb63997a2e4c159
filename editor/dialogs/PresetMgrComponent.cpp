/*
 * Lays out the preset list and its buttons from one table, which the constructor walks to set the
 * buttons up and `resized` walks to place them. Clicks go either to the list, which edits the
 * records at once, or to the window, whose modal state they end. Cancel therefore takes back no
 * edit here; it only gives a different result.
 */
#include "PresetMgrComponent.h"

#include "ModalGuard.h"

namespace {

constexpr juce::uint32 kBackground = 0xff323e44;
constexpr juce::uint32 kListFrame = 0xff808080;
constexpr int kWidth = 352;
constexpr int kHeight = 408;
const juce::Rectangle<int> kListBounds{16, 16, 320, 288};

} // namespace

// The button is a pointer to member, so one static table serves every instance through
// `this->*row.button`.
struct PresetMgrComponent::ButtonRow {
    juce::TextButton PresetMgrComponent::*button;
    const char* name;
    const char* text;
    juce::Rectangle<int> bounds;
};

// Buttons in the upper row start 80 pixels apart, 72 of button and 8 of gap.
const PresetMgrComponent::ButtonRow PresetMgrComponent::kButtons[] = {
    {&PresetMgrComponent::renameButton, "renameButton", "Rename", {16, 320, 72, 24}},
    {&PresetMgrComponent::deleteButton, "deleteButton", "Delete", {96, 320, 72, 24}},
    {&PresetMgrComponent::upButton, "upButton", "Move Up", {176, 320, 72, 24}},
    {&PresetMgrComponent::downButton, "downButton", "Move Dn", {256, 320, 72, 24}},
    {&PresetMgrComponent::cancelButton, "cancelButton", "Cancel", {16, 368, 72, 24}},
    {&PresetMgrComponent::okButton, "okButton", "OK", {256, 368, 72, 24}},
};

PresetMgrComponent::PresetMgrComponent(ModalGuard& guard) : listEditor(guard) {
    addAndMakeVisible(listEditor);
    for (const ButtonRow& row : kButtons) {
        juce::TextButton& button = this->*row.button;
        button.setName(row.name);
        button.setButtonText(TRANS(row.text));
        button.addListener(this);
        addAndMakeVisible(button);
    }
    // Comes last because it calls `resized`, which places the children; the window then takes its
    // size from this one.
    setSize(kWidth, kHeight);
}

PresetMgrComponent::~PresetMgrComponent() = default;

void PresetMgrComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(kBackground));
    g.setColour(juce::Colour(kListFrame));
    // Drawn one pixel outside the list, at 15, 15 with size 322 x 290, as children paint over
    // their parent.
    g.drawRect(listEditor.getBounds().expanded(1), 1);
}

void PresetMgrComponent::resized() {
    listEditor.setBounds(kListBounds);
    for (const ButtonRow& row : kButtons) {
        (this->*row.button).setBounds(row.bounds);
    }
}

void PresetMgrComponent::buttonClicked(juce::Button* button) {
    // Rename runs a dialog: nothing may follow it here.
    if (button == &renameButton) {
        // When this returns, the guard's owner may be gone and this component with it.
        listEditor.rename();
    } else if (button == &deleteButton) {
        listEditor.deleteSelected();
    } else if (button == &upButton) {
        listEditor.moveUp();
    } else if (button == &downButton) {
        listEditor.moveDown();
    } else if (button == &cancelButton || button == &okButton) {
        // The outermost parent is the window.
        getTopLevelComponent()->exitModalState(button == &okButton ? kModalOk : kModalCancel);
    }
}
