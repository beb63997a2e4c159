#pragma once
/// The glyphs of the editor's bitmap fonts: the 95 printable ASCII characters,
/// each exactly as wide as its entry in the glyph-width table that the fonts
/// are laid out by, drawn by hand as text art so that every pixel is chosen
/// and none is smoothed. The same glyphs label the panel's and the display's
/// scales, so every number of the window reads alike.
///
/// A glyph is `kGlyphHeight` pixels high: two rows above the capitals, seven
/// rows of capitals and digits, two of descenders, one below. Its last
/// `kGlyphRightMargin` columns stay empty, so that the fonts drawn with a
/// glyph spacing of -1 still leave one column between glyphs.

#include "widgets/GlyphWidths.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

inline constexpr int kGlyphHeight = 12;
inline constexpr int kGlyphRightMargin = 2;

/// The glyph of a byte: characters outside 32..126 take the nearest glyph.
int glyphIndex(char c);
/// x of glyph `index` in a font image: the widths before it, summed.
int glyphOffset(int index);
/// The sum of all widths.
int fontImageWidth();

/// Checks the art against the width table; false (with the reason in
/// `problem`) when a glyph is wider than its width less the margin, or its
/// rows disagree.
bool pixelFontIsValid(juce::String& problem);
/// True where glyph `index` is inked at (x, y), 0 <= x < its width, 0 <= y < kGlyphHeight.
bool glyphInk(int index, int x, int y);

/// The editor's three fonts: blue for values, its negative for selected
/// characters, red for peaks over 0 dB.
enum class FontLook { blue, blueNeg, red };

/// All glyphs side by side, `fontImageWidth()` x `kGlyphHeight`. Blue and
/// red ink their glyphs on a transparent ground. The negative fills each
/// glyph but its last column and leaves the glyph's shape dark: drawn at the
/// advance of the blue font (spacing -1), consecutive selected characters
/// join into one unbroken bar, and the character after a selection keeps its
/// first column.
juce::Image makeFontImage(FontLook look);

/// Width of `text` in glyph pixels when each glyph advances by its width plus `spacing`.
int pixelTextWidth(const juce::String& text, int spacing);
/// Draws `text` with its top-left corner at (x, y), each glyph pixel as a
/// square of `pixel` units, advancing as `pixelTextWidth` counts.
void drawPixelText(juce::Graphics& g, const juce::String& text, float x, float y, float pixel, int spacing);
