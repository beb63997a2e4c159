#pragma once
/// The tool bar's preset button: an `OvImageButton` that the tool bar sets to
/// trigger on mouse down, so that the preset menu opens on the press. The
/// framework's press is what it needs as it stands: the pressed look when the
/// button is enabled, showing and not blocked by a modal window, wherever the
/// mouse is; then the auto-repeat, when one is set, and the click. Message
/// thread only.

#include "widgets/OvImageButton.h"

class OvPresetMenuButton : public OvImageButton {
public:
    explicit OvPresetMenuButton(const juce::String& name) : OvImageButton(name) {}
};
