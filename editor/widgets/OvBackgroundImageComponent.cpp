/*
 * Shows the panel centred and turns a mouse press on it into a commit by the editor, when there is
 * one.
 */
#include "widgets/OvBackgroundImageComponent.h"

#include "OvEditor.h"

OvBackgroundImageComponent::OvBackgroundImageComponent(OvEditor* owner) : editor(owner) {
    setImagePlacement(juce::RectanglePlacement::centred);
}

OvBackgroundImageComponent::~OvBackgroundImageComponent() = default;

void OvBackgroundImageComponent::mouseDown(const juce::MouseEvent&) {
    if (editor != nullptr) {
        editor->commitFocusedEditText();
    }
}
