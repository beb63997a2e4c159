#pragma once
/// The click display's own images: the grid behind the view (its two panes
/// with a border just outside each, major lines at quarters and minor lines
/// at eighths) and the two strips of axis labels, whose ticks and numbers
/// sit on the same lines.

#include <juce_graphics/juce_graphics.h>

/// 393 x 177 view pixels, made at twice that size; opaque.
juce::Image drawGrid();
/// Four frames of 399 x 13, one under the other, at twice that size: the
/// time axis for 1 s, 2 s, 4 s and (frame 3) 1 s again.
juce::Image drawHorizLabels();
/// Fourteen frames of 22 x 184, one under the other, at twice that size: the
/// level axes of both panes, 40 dB in frame 8 and 80 dB in every other frame.
juce::Image drawVertLabels();
