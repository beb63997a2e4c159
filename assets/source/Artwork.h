#pragma once
/// Every image of the editor under its file name, and the About picture.

#include "Captions.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct NamedImage {
    juce::String fileName;
    juce::Image image;
};

struct Artwork {
    /// The "gui" folder's images, panel first, then the display, the controls, the meter, the tool bar and
    /// the fonts.
    std::vector<NamedImage> gui;
    juce::Image about;

    /// The image of that file name; a null image when there is none.
    juce::Image find(const juce::String& fileName) const;
};

Artwork drawArtwork(const Typefaces& faces);
