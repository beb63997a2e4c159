/*
 * Opens the shared name dialog with an empty field and leaves running it to `runPresetNameDialog`.
 */
#include "SaveAsDialog.h"

#include "DialogHandlers.h"
#include "PresetNameDialog.h"
#include "SaveAsPresetComponent.h"

namespace {

constexpr juce::uint32 kBackground = 0xfff0ffff;
constexpr bool kEscapeCloses = true;
constexpr bool kOnDesktop = true;

} // namespace

SaveAsDialog::SaveAsDialog()
    : juce::DialogWindow("Save As", juce::Colour(kBackground), kEscapeCloses, kOnDesktop) {
    setContentOwned(new SaveAsPresetComponent({}), true);
}

SaveAsDialog::~SaveAsDialog() = default;

void SaveAsDialog::closeButtonPressed() {
    DialogCloseButtonPressed(*this);
}

bool showSaveAsDialog(ModalGuard& guard, juce::String& name) {
    SaveAsDialog dialog;
    // What `name` holds on entry is never shown in the field, and it stays as it was unless the
    // user accepts.
    return runPresetNameDialog(dialog, guard, name);
}
