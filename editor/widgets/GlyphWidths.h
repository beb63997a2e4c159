#pragma once
/// The glyph widths that every bitmap font image of the editor is laid out
/// by: the 95 printable ASCII characters, side by side in one row. Shared by
/// the fonts that draw them and the program that draws the font images.

#include <array>

inline constexpr int kGlyphFirstChar = 32; ///< the space
inline constexpr int kGlyphCount = 95;     ///< 32 to 126

/// Widths in pixels for the characters 32 to 126, one line for each of
/// 32..63, 64..95 and 96..126.
inline constexpr std::array<int, kGlyphCount> kGlyphWidths{
    6,  3, 5, 9, 7, 8, 8, 3, 5, 5, 7, 7, 4, 6, 3, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 4, 8, 6, 8, 7,
    10, 6, 6, 6, 6, 6, 6, 6, 6, 5, 7, 6, 6, 7, 7, 6, 6, 6, 6, 6, 5, 6, 7, 7, 7, 7, 6, 4, 8, 4, 7, 6,
    4,  6, 6, 6, 6, 6, 6, 6, 6, 3, 4, 6, 3, 7, 6, 6, 6, 6, 4, 6, 5, 6, 7, 7, 7, 6, 6, 6, 3, 6, 9};
