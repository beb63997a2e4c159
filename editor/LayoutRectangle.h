#pragma once
/// A box of the window's layout as the framework's rectangle: the one
/// conversion that the editor places its widgets through and the artwork
/// draws the panel through.

#include "PelEditorLayout.h"

#include <juce_graphics/juce_graphics.h>

inline juce::Rectangle<int> rectangle(const Box& b) {
    return {b.x, b.y, b.w, b.h};
}
