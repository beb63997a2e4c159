#pragma once
/// The click display's own images: the grid behind the view (its two panes
/// with a border just outside each, major lines at quarters and minor lines
/// at eighths) and the two strips of axis labels, whose ticks and numbers
/// sit on the same lines.

#include <juce_graphics/juce_graphics.h>

/// The size of `kDisplayView`, made at `kArtScale` times it; opaque.
juce::Image drawGrid();
/// `kHorizLabelFrames` frames the size of `kHorizLabels`, one under the
/// other, at `kArtScale` times it: the time axis for 1 s, 2 s, 4 s and
/// (frame 3) 1 s again.
juce::Image drawHorizLabels();
/// `kVertLabelFrames` frames the size of `kVertLabels`, one under the other,
/// at `kArtScale` times it: the level axes of both panes, 40 dB in frame
/// `kVertLabelFirstFrame` and 80 dB in every other frame.
juce::Image drawVertLabels();
