#include "OvPelHorizAxisCtl.h"

#include "PelEditor.h"

OvPelHorizAxisCtl::OvPelHorizAxisCtl(PelEditor* owner) : axisOwner(owner) {}

void OvPelHorizAxisCtl::mouseDown(const juce::MouseEvent&) {
    // The editor, and this control with it, may be gone when the menu returns.
    axisOwner->chooseAxis(PelEditor::kHorizAxis);
}
