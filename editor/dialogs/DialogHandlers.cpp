/*
 * Turns a dialog's close button and Return key into modal results; false leaves a key to other
 * handlers.
 */
#include "DialogHandlers.h"

#include "ModalGuard.h"

void DialogCloseButtonPressed(juce::Component& dialog) {
    dialog.exitModalState(kModalCancel);
}

bool DialogKeyPressed(juce::Component& dialog, const juce::KeyPress& key) {
    if (key.getKeyCode() != juce::KeyPress::returnKey) {
        return false;
    }
    dialog.exitModalState(kModalOk);
    return true;
}
