/*
 * Passes each mouse press, whatever the button, on to the editor together with the stored reset
 * code.
 */
#include "display/OvPeakResetCtl.h"

#include "OvEditor.h"

OvPeakResetCtl::OvPeakResetCtl(OvEditor* owner, int resetCode_) : resetOwner(owner), resetCode(resetCode_) {}

void OvPeakResetCtl::mouseDown(const juce::MouseEvent& event) {
    juce::ignoreUnused(event);
    resetOwner->resetPeaks(resetCode);
}

void OvPeakResetCtl::paint(juce::Graphics& g) {
    juce::ignoreUnused(g);
}
