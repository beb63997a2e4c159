/*
 * Puts the current name into a dialog and leaves the showing, running and reading back to
 * `runPresetNameDialog`.
 */
#include "RenameDialog.h"

#include "DialogHandlers.h"
#include "PresetNameDialog.h"
#include "SaveAsPresetComponent.h"

namespace {

constexpr juce::uint32 kBackground = 0xfff0ffff;
constexpr bool kEscapeCloses = true;
constexpr bool kOnDesktop = true;

} // namespace

RenameDialog::RenameDialog(const juce::String& name)
    : juce::DialogWindow("Rename", juce::Colour(kBackground), kEscapeCloses, kOnDesktop) {
    // `true` fits the window to its content; the later centring uses that size.
    setContentOwned(new SaveAsPresetComponent(name), true);
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::closeButtonPressed() {
    DialogCloseButtonPressed(*this);
}

bool showRenameDialog(ModalGuard& guard, juce::String& name) {
    RenameDialog dialog(name);
    // `name` is replaced before the local dialog is destroyed.
    return runPresetNameDialog(dialog, guard, name);
}
