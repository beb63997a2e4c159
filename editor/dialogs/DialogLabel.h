#pragma once
/// The look of the dialogs' fixed texts: a 15-point plain font in its
/// "Regular" style, black text on no background should one ever be edited,
/// and not editable. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

void DialogLabelStyle(juce::Label& label, juce::Justification justification);
