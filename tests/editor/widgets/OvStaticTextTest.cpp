/*
 * Lays out and paints text from a generated bitmap font, then reads the glyphs back from the
 * pixels. Measuring and drawing are checked apart: the label reports a width and an origin, and
 * the painted glyphs must start at that origin. Spacing belongs to the font and not to the label,
 * so the tests set it before they make the label that uses it. The fixture owns the font, and
 * labels hold only a pointer to it.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "widgets/BitmapFont.h"
#include "widgets/OvStaticText.h"

#include <string>

namespace {

using namespace plug;
using namespace widgets_test;

constexpr int kFontHeight = 10;
constexpr int kTag = 7;

class OvStaticTextTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        font = std::make_unique<BitmapFont>(WriteFont(getGuiFile("font.png"), kFontHeight, kTag));
    }

    /// The characters seen at the left edge of each glyph of `shown`, drawn from `x`.
    std::string readGlyphs(const juce::Image& image, int x, int y, const std::string& shown) const {
        std::string seen;
        for (char c : shown) {
            seen += static_cast<char>(GlyphAt(image, x, y));
            // The step comes from the expected character, not the one read, so one wrong glyph
            // does not shift the reading of those after it.
            x += font->getCharAdvance(c);
        }
        return seen;
    }

    std::unique_ptr<BitmapFont> font;
};

TEST_F(OvStaticTextTest, TextsAreMeasuredByTheirGlyphsAndPlacedByTheirJustification) {
    struct Case {
        const char* text;
        int spacing;
        int width, height;
        int hJustify, vJustify;
        int textWidth;
        int x, y;
    };
    // Justification 0 is left or top, 1 the middle, 2 right or bottom. Spacing counts once for
    // every character, the last included: eight characters at -1 turn 45 into 37, and (44 - 37) /
    // 2 = 3 is the origin.
    const Case cases[] = {
        {"-12.5 dB", 0, 44, 14, 1, 1, 45, 0, 2}, // -1 / 2 is 0
        {"-12.5 dB", -1, 44, 14, 1, 1, 37, 3, 2},
        {"-12.5 dB", 0, 44, 14, 0, 0, 45, 0, 0},
        {"-12.5 dB", 0, 44, 14, 2, 2, 45, -1, 4},
        {"", 0, 44, 14, 1, 1, 0, 22, 2},
        {"\x01~\x7f", 0, 44, 14, 0, 0, 6 + 9 + 9, 0, 0}, // below the range a space, above it the tilde
        {"\xc3\xa9", 0, 44, 14, 0, 0, 12, 0, 0},         // the bytes of a multi-byte character are spaces
        {"100%", -1, 18, 15, 1, 1, 6 + 6 + 6 + 8 - 4, -2,
         2}, // wider than the text box: the origin goes negative
    };
    for (const Case& c : cases) {
        // Set in every row, since the font keeps the spacing of the row before.
        font->setSpacing(c.spacing);
        OvStaticText label(font.get());
        label.setSize(c.width, c.height);
        label.setHorizontalJustify(c.hJustify);
        label.setVerticalJustify(c.vJustify);
        label.setText(juce::String::fromUTF8(c.text));
        EXPECT_EQ(label.getTextWidth(), c.textWidth) << c.text;
        EXPECT_EQ(label.getTextOrigin(), juce::Point<int>(c.x, c.y)) << c.text << " spacing " << c.spacing;
    }
}

TEST_F(OvStaticTextTest, EachGlyphIsDrawnUnscaledFromTheOrigin) {
    for (int spacing : {0, -1}) {
        font->setSpacing(spacing);
        OvStaticText label(font.get());
        label.setSize(44, 14);
        label.setText("-12.5 dB");
        const juce::Image image = Paint(label);
        // Centring gives x 0 at spacing 0 and x 3 at spacing -1, so the origin is asked for and
        // not written down.
        const juce::Point<int> origin = label.getTextOrigin();
        EXPECT_EQ(readGlyphs(image, origin.x, origin.y, "-12.5 dB"), "-12.5 dB") << "spacing " << spacing;
        EXPECT_EQ(GlyphAt(image, origin.x, origin.y - 1), -1) << "glyphs are as high as the font";
        EXPECT_EQ(GlyphAt(image, origin.x, origin.y + kFontHeight), -1);
        int tag = 0;
        // The tag given to WriteFont comes back from the pixel, which ties the drawing to this
        // font's image.
        GlyphAt(image, origin.x, origin.y, &tag);
        EXPECT_EQ(tag, kTag);
    }
}

TEST_F(OvStaticTextTest, ATruncatedTextEndsInThreeDotsOneGlyphBeforeTheFirstThatWouldNotFit) {
    OvStaticText label(font.get());
    label.setSize(40, 14);
    label.setText("ABCDEFGHIJ");

    label.setTruncate(true);
    juce::Image image = Paint(label);
    // 40 - 3 x 3 leaves 31 pixels: five glyphs fit, so four are kept.
    EXPECT_EQ(readGlyphs(image, 3, 2, "ABCD..."), "ABCD...");
    // Four letters take 24 pixels and the dots 9. The 33 together are centred from (40 - 33) / 2 =
    // 3, so 2 is the last free pixel before them and 36 the first after.
    EXPECT_EQ(GlyphAt(image, 2, 2), -1);
    EXPECT_EQ(GlyphAt(image, 36, 2), -1);
    EXPECT_EQ(label.getText(), "ABCDEFGHIJ") << "only the drawing is cut";

    label.setTruncate(false);
    image = Paint(label);
    // Reading starts at pixel 0 because the origin of the uncut text lies left of the label.
    EXPECT_EQ(readGlyphs(image, 0, 2, "BCDEFG"), "BCDEFG") << "centred, the first glyph falls off the left";
}

TEST_F(OvStaticTextTest, AFontWithoutItsImageHasNoHeightAndDrawsNothingWithoutAMessage) {
    // Made before the font, so that messages from loading it would be caught too.
    LogCapture log;
    BitmapFont missing(getGuiFile("missing-font.png"));
    EXPECT_EQ(missing.getHeight(), 0);
    EXPECT_EQ(missing.getTextWidth("12"), 12) << "widths come from the table, not the image";
    OvStaticText label(&missing);
    label.setSize(44, 14);
    label.setText("12");
    const juce::Image image = Paint(label);
    for (int x = 0; x < 44; ++x) {
        // With a height of 0 the centred text would start at (14 - 0) / 2 = 7, so this row is the
        // one to watch.
        ASSERT_EQ(GlyphAt(image, x, 7), -1);
    }
    EXPECT_TRUE(log.lines.empty());
    OvStaticText noFont(nullptr);
    noFont.setSize(44, 14);
    noFont.setText("12");
    EXPECT_EQ(noFont.getTextWidth(), 0);
    // Nothing to compare: painting without a font only has to return.
    Paint(noFont);
}

} // namespace
