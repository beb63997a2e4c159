/*
 * Places and draws one line of text in a bitmap font. The setters store what they are given and
 * ask for a repaint; paint then cuts the text if needed, measures what is left and has originFor
 * place it. Nothing measured is kept between calls, so a new font or size needs no other update.
 */
#include "widgets/OvStaticText.h"

#include "widgets/BitmapFont.h"

#include <string>

namespace {

/// The text cut so that it and three full stops fit in `width`. The cut
/// falls one glyph before the first that would not fit.
std::string truncatedToFit(const BitmapFont& font, const std::string& s, int width) {
    // Negative when the width cannot hold even the three stops; the loop then ends at the first
    // glyph and the stops alone remain.
    const int available = width - 3 * font.getCharAdvance('.');
    int sum = 0;
    size_t i = 0;
    for (; i < s.size(); ++i) {
        const int advance = font.getCharAdvance(static_cast<signed char>(s[i]));
        if (sum + advance > available) {
            break;
        }
        sum += advance;
    }
    // With glyphs 10 wide, stops 4 wide and a width of 50, 38 is available: the fourth glyph
    // breaks the loop at i = 3, and two glyphs and the stops are drawn, 32 wide.
    return s.substr(0, i > 0 ? i - 1 : 0) + "...";
}

} // namespace

OvStaticText::OvStaticText(BitmapFont* initialFont) : font(initialFont) {}

OvStaticText::~OvStaticText() = default;

void OvStaticText::setText(const juce::String& newText) {
    if (newText != text) {
        text = newText;
        repaint();
    }
}

void OvStaticText::setFont(BitmapFont* newFont) {
    font = newFont;
    repaint();
}

void OvStaticText::setHorizontalJustify(int justify) {
    hJustify = justify;
    repaint();
}

void OvStaticText::setVerticalJustify(int justify) {
    vJustify = justify;
    repaint();
}

void OvStaticText::setTruncate(bool on) {
    truncate = on;
    repaint();
}

int OvStaticText::getTextWidth() const {
    return font != nullptr ? font->getTextWidth(text.toRawUTF8()) : 0;
}

juce::Point<int> OvStaticText::originFor(int textWidth) const {
    const int fontHeight = font != nullptr ? font->getHeight() : 0;
    // A value other than start or end centres the text.
    const int x = hJustify == kJustifyStart ? 0
                  : hJustify == kJustifyEnd ? getWidth() - textWidth
                                            : (getWidth() - textWidth) / 2;
    const int y = vJustify == kJustifyStart ? 0
                  : vJustify == kJustifyEnd ? getHeight() - fontHeight
                                            : (getHeight() - fontHeight) / 2;
    return {x, y};
}

juce::Point<int> OvStaticText::getTextOrigin() const {
    return originFor(getTextWidth());
}

void OvStaticText::paint(juce::Graphics& g) {
    if (font == nullptr) {
        return;
    }
    std::string shown = text.toStdString();
    const bool tooWide = truncate && font->getTextWidth(shown.c_str()) > getWidth();
    if (tooWide) {
        shown = truncatedToFit(*font, shown, getWidth());
    }
    // Measured again after the cut, so the shortened text is justified by its own width;
    // getTextOrigin still answers for the whole text.
    const juce::Point<int> origin = originFor(font->getTextWidth(shown.c_str()));
    font->drawText(g, origin.x, origin.y, shown.c_str());
}
