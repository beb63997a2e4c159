#pragma once
/// A label drawn in a bitmap font: one line of text, placed by its
/// justification, unscaled. It draws nothing without a font. Message thread
/// only.

#include <juce_gui_basics/juce_gui_basics.h>

class BitmapFont;

class OvStaticText : public juce::Component, public juce::SettableTooltipClient {
public:
    /// Horizontally left, centre, right; vertically top, centre, bottom.
    enum Justify : int {
        kJustifyStart = 0,
        kJustifyCentre = 1,
        kJustifyEnd = 2,
    };

    /// `font` is not owned and may be null. The text starts empty and
    /// centred both ways.
    explicit OvStaticText(BitmapFont* font);
    ~OvStaticText() override;

    /// Repaints only when the text differs.
    virtual void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    void setFont(BitmapFont* newFont);
    BitmapFont* getFont() const { return font; }
    void setHorizontalJustify(int justify);
    void setVerticalJustify(int justify);
    /// When on, a text wider than the component is cut and ends in "...".
    void setTruncate(bool on);

    /// The whole text's width in the font, in pixels.
    int getTextWidth() const;
    /// Where the whole text starts; may be negative for a text wider than the
    /// component.
    juce::Point<int> getTextOrigin() const;

    void paint(juce::Graphics& g) override;

protected:
    /// Where a text `textWidth` pixels wide starts under the justification.
    juce::Point<int> originFor(int textWidth) const;

    BitmapFont* font;
    juce::String text;
    int hJustify = kJustifyCentre;
    int vJustify = kJustifyCentre;
    bool truncate = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvStaticText)
};
