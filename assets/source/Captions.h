#pragma once
/// The typefaces of the panel's words (captions, titles, the product's name),
/// read from font files that the drawing script takes from a Debian package;
/// every number is drawn with the bitmap fonts' own glyphs instead.

#include <juce_graphics/juce_graphics.h>

struct Typefaces {
    juce::Typeface::Ptr caption; ///< condensed, for captions
    juce::Typeface::Ptr title;   ///< condensed bold, for section titles and button words
    juce::Typeface::Ptr light;   ///< extra light, for the product's name
    juce::Typeface::Ptr bold;    ///< bold, for the product's number

    /// Reads the four faces from `folder`; false, with the missing file in
    /// `problem`, when one cannot be read.
    bool load(const juce::File& folder, juce::String& problem);

    /// `height` is the font's full height (ascent and descent) in widget units.
    juce::Font captionFont(float height) const;
    /// Capitals spaced apart by `kerning` of the height.
    juce::Font titleFont(float height, float kerning = 0.12f) const;
    juce::Font lightFont(float height) const;
    juce::Font boldFont(float height) const;
};
