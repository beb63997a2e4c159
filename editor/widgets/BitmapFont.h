#pragma once
/// A bitmap font: one PNG image that holds the 95 printable ASCII glyphs side
/// by side in one row, each as wide as its entry in `kGlyphWidths` (widgets/GlyphWidths.h) and as high
/// as the image. Glyphs are drawn unscaled, one byte of UTF-8 text at a time.
/// Message thread only.
///
/// A character outside 32..126 draws as the nearest glyph: a space below the
/// range (bytes are taken as signed, so the bytes of a multi-byte character
/// draw as spaces) and the tilde above it.

#include "widgets/GlyphWidths.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

class BitmapFont {
public:
    static constexpr int kFirstChar = kGlyphFirstChar;
    static constexpr int kNumChars = kGlyphCount;

    /// Reads the image. A file that cannot be read gives a font of height 0
    /// that draws nothing; that is no error worth a message.
    explicit BitmapFont(const juce::File& file);

    /// 0 .. kNumChars - 1 for any character code.
    int glyphIndex(int ch) const;
    /// The glyph's width plus the spacing, in pixels.
    int getCharAdvance(int ch) const;
    /// The sum of the advances of the text's bytes; 0 for an empty text.
    int getTextWidth(const char* text) const;
    /// Draws the glyph with its top-left corner at (x, y).
    void drawChar(juce::Graphics& g, int x, int y, int ch) const;
    /// Draws each byte's glyph from (x, y) on, advancing by `getCharAdvance`.
    void drawText(juce::Graphics& g, int x, int y, const char* text) const;

    /// Extra pixels after every glyph; may be negative. 0 for a new font.
    int getSpacing() const { return spacing; }
    void setSpacing(int pixels) { spacing = pixels; }
    /// The glyph height: the image height, 0 without an image.
    int getHeight() const { return height; }
    const juce::Image& getImage() const { return image; }

private:
    juce::Image image;
    int spacing = 0;
    int height = 0;
    std::array<int, kNumChars> offsets{}; ///< x of each glyph in the image
};
