#include "widgets/BitmapFont.h"

#include <algorithm>
#include <numeric>

namespace {

/// A text's bytes as the characters they draw: signed, so that the bytes of a
/// multi-byte character fall below the range.
int byteAsChar(char byte) {
    return static_cast<signed char>(byte);
}

} // namespace

BitmapFont::BitmapFont(const juce::File& file) : image(juce::ImageFileFormat::loadFrom(file)) {
    height = image.isValid() ? image.getHeight() : 0;
    std::exclusive_scan(kGlyphWidths.begin(), kGlyphWidths.end(), offsets.begin(), 0);
}

int BitmapFont::glyphIndex(int ch) const {
    return std::clamp(ch - kFirstChar, 0, kNumChars - 1);
}

int BitmapFont::getCharAdvance(int ch) const {
    return kGlyphWidths[static_cast<size_t>(glyphIndex(ch))] + spacing;
}

int BitmapFont::getTextWidth(const char* text) const {
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        width += getCharAdvance(byteAsChar(*p));
    }
    return width;
}

void BitmapFont::drawChar(juce::Graphics& g, int x, int y, int ch) const {
    if (!image.isValid()) {
        return;
    }
    const auto glyph = static_cast<size_t>(glyphIndex(ch));
    // Pixel glyphs: at a larger interface scale each pixel becomes a block,
    // never a blur.
    const juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImage(image, x, y, kGlyphWidths[glyph], height, offsets[glyph], 0, kGlyphWidths[glyph], height);
}

void BitmapFont::drawText(juce::Graphics& g, int x, int y, const char* text) const {
    for (const char* p = text; *p != '\0'; ++p) {
        drawChar(g, x, y, byteAsChar(*p));
        x += getCharAdvance(byteAsChar(*p));
    }
}
