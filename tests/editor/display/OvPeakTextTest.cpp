/*
 * Feeds peaks to a small numeric readout and checks its text, its first painted glyph and the font
 * used. The readout keeps the highest peak since the last reset, and once a peak has passed zero
 * it stays in the over font until then. A reset returns it to "-96" in the normal font. It is
 * reached either by a click on the readout itself or by a click on the invisible reset area, which
 * goes through the editor to both readouts.
 */
#include "display/OvPeakText.h"
#include "display/OvPeakResetCtl.h"

#include "editor/widgets/WidgetImages.h"
#include "plugin/PluginFixture.h"

#include "OvEditor.h"
#include "config/PluginIdentity.h"
#include "widgets/BitmapFont.h"

#include <limits>
#include <memory>

namespace {

using namespace plug;
using namespace widgets_test;

constexpr int kFontHeight = 11;
constexpr int kNormalTag = 1;
constexpr int kOverTag = 2;

class OvPeakTextTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The two fonts are drawn with different tags, which lets GlyphAt tell from the pixels
        // which one was used.
        normal = std::make_unique<BitmapFont>(WriteFont(getGuiFile("blue.png"), kFontHeight, kNormalTag));
        over = std::make_unique<BitmapFont>(WriteFont(getGuiFile("red.png"), kFontHeight, kOverTag));
        // Tightened as the editor sets them, so that "-9.9" fits the readout.
        normal->setSpacing(-1);
        over->setSpacing(-1);
    }

    /// A readout placed as the editor places it.
    std::unique_ptr<OvPeakText> makeReadout() const {
        // The readout gets plain pointers to the fixture's fonts, so it must not outlive the
        // fixture.
        auto readout = std::make_unique<OvPeakText>(normal.get(), over.get());
        readout->setSize(18, 15);
        return readout;
    }

    /// Expects the readout to show `text`, painted in the font `tag`.
    static void ExpectShows(OvPeakText& readout, const juce::String& text, int tag) {
        EXPECT_EQ(readout.getText(), text);
        const juce::Point<int> origin = readout.getTextOrigin();
        int seenTag = 0;
        // The pixels are checked for the first character only; the rest of the text is covered by
        // getText().
        EXPECT_EQ(GlyphAt(Paint(readout), origin.x, origin.y, &seenTag), text[0]) << text;
        EXPECT_EQ(seenTag, tag) << text;
    }

    std::unique_ptr<BitmapFont> normal;
    std::unique_ptr<BitmapFont> over;
};

TEST_F(OvPeakTextTest, ShowsTheHighestPeakInTenthsBelowTenDbAndInTheOverFontAboveZero) {
    struct Step {
        float peak;
        const char* shown;
        int font;
    };
    // The steps build on each other, so their order matters. Tenths show only while the rounded
    // value is below ten: -9.96 rounds to -10.0 and becomes "-10", while -9.94 becomes "-9.9".
    // -0.02 and 0.03 both show "0" without a sign, but the font follows the unrounded peak, so
    // only 0.03 switches to the over font.
    const Step steps[] = {
        {-20.04f, "-20", kNormalTag},
        {-20.5f, "-20", kNormalTag}, // lower peaks keep the readout
        {std::numeric_limits<float>::quiet_NaN(), "-20", kNormalTag},
        {-9.96f, "-10", kNormalTag},
        {-9.94f, "-9.9", kNormalTag},
        {-0.02f, "0", kNormalTag},
        {0.03f, "0", kOverTag},
        {0.4f, "0.4", kOverTag},
        {-3.0f, "0.4", kOverTag}, // the over font stays
        {12.25f, "12", kOverTag},
    };
    auto readout = makeReadout();
    ExpectShows(*readout, "-96", kNormalTag);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.peak);
        readout->setPeak(s.peak);
        ExpectShows(*readout, s.shown, s.font);
    }
    readout->reset();
    ExpectShows(*readout, "-96", kNormalTag);
    // -40 dB is far below the earlier 12.25 dB, so it shows only because the reset forgot the old
    // maximum.
    readout->setPeak(-40.0f);
    ExpectShows(*readout, "-40", kNormalTag);
}

/// An editor whose reset code 0 resets its two readouts, as the product's does.
class ReadoutEditor : public OvEditor {
public:
    ReadoutEditor(OvProcessor* p, OvPeakText& l, OvPeakText& r) : OvEditor(p), left(l), right(r) {}
    void resetPeaks(int code) override {
        if (code == 0) {
            left.reset();
            right.reset();
        }
    }
    // Held by reference, so the readouts must outlive the editor; the test declares them first.
    OvPeakText& left;
    OvPeakText& right;
};

TEST_F(OvPeakTextTest, AClickOnTheResetAreaOrOnAReadoutResetsIt) {
    auto p = MakeProcessor();
    auto left = makeReadout();
    auto right = makeReadout();
    ReadoutEditor editor(p.get(), *left, *right);
    OvPeakResetCtl resetArea(&editor);
    resetArea.setSize(77, 19);
    EXPECT_EQ(Paint(resetArea).getPixelAt(10, 10).getAlpha(), 0) << "the area is invisible";

    left->setPeak(1.5f);
    right->setPeak(-6.0f);
    // One click must reset both readouts, including the right one, which never went over zero.
    resetArea.mouseDown(MouseAt(resetArea, {10.0f, 10.0f}));
    ExpectShows(*left, "-96", kNormalTag);
    ExpectShows(*right, "-96", kNormalTag);

    right->setPeak(2.0f);
    // This readout was given no editor, so it handles the click and resets itself.
    right->mouseDown(MouseAt(*right, {4.0f, 4.0f}));
    ExpectShows(*right, "-96", kNormalTag);
}

} // namespace
