#pragma once
/// The panel under every widget of the editor: the tool bar's band, the
/// display's plate with the product's name and the legend of the display's
/// colours, the output plate with its meter scale, and the repair plate with
/// its click and crackle halves; a recess under every value text, readout,
/// meter and the display, and a caption for every control. Nothing is drawn
/// into the rectangles where the widgets sit but their recesses.

#include "Captions.h"

#include <juce_graphics/juce_graphics.h>

/// The size of `kEditor`, made at `kArtScale` times it.
juce::Image drawPanel(const Typefaces& faces);
