#pragma once
/// A picture of the whole window as the editor would draw it: the panel
/// with every widget's frame at its position, drawn by the widgets' own
/// rules (strips scaled into their bounds, fonts and the meter copied pixel
/// for pixel, the display's level line, bars and lines at their plotted
/// pixels). For looking at the artwork, not for shipping.

#include "Artwork.h"

#include <juce_graphics/juce_graphics.h>

/// What the preview shows on the display's axes.
struct PreviewAxes {
    int horizFrame; ///< 0, 1, 2: 1 s, 2 s, 4 s
    int vertFrame;  ///< 8, 9: 40 dB, 80 dB
};

/// The window at `scale` times its size (1 for 100 %, 2 for 200 %).
juce::Image drawPreview(const Artwork& art, PreviewAxes axes, int scale);
