/*
 * Runs a dialog its caller has built and still holds, so the content can be read after the loop
 * has ended.
 */
#include "PresetNameDialog.h"

#include "ModalGuard.h"
#include "SaveAsPresetComponent.h"

bool runPresetNameDialog(juce::DialogWindow& dialog, ModalGuard& guard, juce::String& name) {
    dialog.centreWithSize(dialog.getWidth(), dialog.getHeight());
    dialog.setVisible(true);
    dialog.setAlwaysOnTop(true);
    // So that the focus goes on to the name field when the loop starts.
    dialog.setWantsKeyboardFocus(false);

    const ModalGuard::Outcome outcome = guard.runModalLoop(dialog);
    // An owner that went counts as a cancel, whatever the result says, and the content is then
    // left alone.
    const bool accepted = !outcome.ownerGone && outcome.result != kModalCancel;
    if (!accepted) {
        return false;
    }
    auto* content = dynamic_cast<SaveAsPresetComponent*>(dialog.getContentComponent());
    if (content == nullptr) {
        return false;
    }
    name = content->getName();
    return true;
}
