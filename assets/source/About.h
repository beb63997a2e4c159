#pragma once
/// The About box's picture, 254 x 114 pixels, shown at its own size: the
/// product's name over a small click display at work.

#include "Captions.h"

#include <juce_graphics/juce_graphics.h>

inline constexpr int kAboutWidth = 254;
inline constexpr int kAboutHeight = 114;

juce::Image drawAbout(const Typefaces& faces);
