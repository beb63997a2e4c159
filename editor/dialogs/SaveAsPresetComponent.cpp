#include "SaveAsPresetComponent.h"

#include "DialogLabel.h"
#include "ModalGuard.h"

#include "presets/PresetFile.h"

#include <algorithm>

namespace {

constexpr juce::uint32 kBackground = 0xff323e44;
constexpr int kWidth = 408;
constexpr int kHeight = 104;

/// A name in the form the presets file stores it.
juce::String AsStored(const juce::String& name, size_t maxBytes = kPresetTextMaxBytes) {
    char stored[kPresetTextMaxBytes + 1];
    PresetFileTextAsWritten(name.toRawUTF8(), stored, maxBytes + 1);
    return juce::String::fromUTF8(stored);
}

/// Lets into the field only what the presets file keeps as it stands.
class StoredNameFilter : public juce::TextEditor::InputFilter {
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override {
        // The input replaces the selection.
        const juce::Range<int> replaced = editor.getHighlightedRegion();
        const size_t keptBytes = editor.getText()
                                     .replaceSection(replaced.getStart(), replaced.getLength(), {})
                                     .getNumBytesAsUTF8();
        const size_t room = kPresetTextMaxBytes - std::min(keptBytes, kPresetTextMaxBytes);
        return AsStored(newInput, room);
    }
};

} // namespace

SaveAsPresetComponent::SaveAsPresetComponent(const juce::String& initialName) {
    label.setText(TRANS("Preset Name:"), juce::dontSendNotification);
    DialogLabelStyle(label, juce::Justification::centredLeft);

    presetName.setMultiLine(false);
    presetName.setReturnKeyStartsNewLine(false);
    presetName.setReadOnly(false);
    presetName.setScrollbarsShown(true);
    presetName.setCaretVisible(true);
    presetName.setPopupMenuEnabled(true);
    // Escape and Return go on to the dialog as well: Escape closes it.
    presetName.setEscapeAndReturnKeysConsumed(false);
    presetName.setInputFilter(new StoredNameFilter, true);
    presetName.setText(initialName, false);
    presetName.selectAll();
    presetName.addListener(this);

    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.setButtonText(TRANS("OK"));

    struct Child {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Child children[] = {
        {&label, {16, 16, 96, 24}},
        {&presetName, {120, 16, 272, 24}},
        {&cancelButton, {24, 64, 104, 24}},
        {&okButton, {288, 64, 104, 24}},
    };
    for (const Child& child : children) {
        addAndMakeVisible(child.component);
        child.component->setBounds(child.bounds);
    }
    cancelButton.addListener(this);
    okButton.addListener(this);
    setSize(kWidth, kHeight);
}

SaveAsPresetComponent::~SaveAsPresetComponent() = default;

juce::String SaveAsPresetComponent::getName() const {
    // What is typed takes this form as it goes in; the initial name is set as given.
    return AsStored(presetName.getText());
}

void SaveAsPresetComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(kBackground));
}

// The layout is fixed at construction.
void SaveAsPresetComponent::resized() {}

void SaveAsPresetComponent::buttonClicked(juce::Button* button) {
    if (button != &okButton && button != &cancelButton) {
        return;
    }
    // The outermost parent is the dialog window.
    getTopLevelComponent()->exitModalState(button == &okButton ? kModalOk : kModalCancel);
}

void SaveAsPresetComponent::textEditorTextChanged(juce::TextEditor&) {}

void SaveAsPresetComponent::textEditorReturnKeyPressed(juce::TextEditor&) {
    buttonClicked(&okButton);
}

void SaveAsPresetComponent::textEditorEscapeKeyPressed(juce::TextEditor&) {}

void SaveAsPresetComponent::textEditorFocusLost(juce::TextEditor&) {}
