#include "OvPelVertAxisCtl.h"

#include "PelEditor.h"

OvPelVertAxisCtl::OvPelVertAxisCtl(PelEditor* owner) : axisOwner(owner) {}

void OvPelVertAxisCtl::mouseDown(const juce::MouseEvent&) {
    // The editor, and this control with it, may be gone when the menu returns.
    axisOwner->chooseAxis(PelEditor::kVertAxis);
}
