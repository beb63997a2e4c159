#pragma once
/// Film strips as the editor reads them: one column of equal frames, one
/// under the other, each made at `kArtScale` times its widget's size.

#include <juce_graphics/juce_graphics.h>

#include <functional>

/// Calls `drawFrame(g, i)` for frames 0 .. frames - 1, each with the context
/// in widget units at the frame's own origin and clipped to the frame.
juce::Image drawFilmStrip(int widgetWidth, int widgetHeight, int frames,
                          const std::function<void(juce::Graphics&, int)>& drawFrame);
