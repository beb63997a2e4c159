// The widgets drawn with the product's own images, as the user sees them:
// the knob's frame for its value, a typed value committed and shown in the
// display font, the meter's bar and its falling peak line; and an editor
// whose image folder is missing draws nothing and keeps working.

#include "display/MeterBarConfig.h"
#include "display/OvMeterBar.h"
#include "display/OvMeterVal.h"
#include "display/OvPeakIndMeterVal.h"
#include "display/OvValidMeterVal.h"
#include "editor/display/TestClock.h"
#include "editor/widgets/WidgetImages.h"
#include "plugin/PluginFixture.h"
#include "widgets/BitmapFont.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvEditText.h"
#include "widgets/OvImageButton.h"
#include "widgets/OvImageKnob.h"
#include "widgets/OvLookAndFeel.h"

#include "config/PluginIdentity.h"
#include "processor/PelParamIndex.h"

#include <functional>

namespace {

using namespace plug;

using widgets_test::Paint;
using widgets_test::SamePixels;

// The image starts cleared, so wherever the callback draws nothing the pixel keeps alpha 0. The
// expected pictures built here therefore carry transparency as well as colour into the comparison.
juce::Image Draw(int w, int h, const std::function<void(juce::Graphics&)>& draw) {
    juce::Image shot(juce::Image::ARGB, w, h, true);
    juce::Graphics g(shot);
    draw(g);
    return shot;
}

// Looks at alpha alone, so an opaque black pixel counts as drawn. An image without pixels counts
// as blank.
bool Blank(const juce::Image& image) {
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (image.getPixelAt(x, y).getAlpha() != 0) {
                return false;
            }
        }
    }
    return true;
}

/// Whether row y (from the top) of a painted bar shows anything.
bool RowLit(const juce::Image& bar, int y) {
    // One pixel in the middle column stands for the whole row: x is 5 for the 11 pixel wide bar
    // used below.
    return bar.getPixelAt(bar.getWidth() / 2, y).getAlpha() != 0;
}

class RealArtworkTest : public PluginTest {
protected:
    // A failed copy is a fatal failure in SetUp, so GoogleTest skips the test body instead of
    // reporting pixel differences that come from absent images. The name "x" serves to find the
    // folder; no such file is needed.
    void SetUp() override {
        PluginTest::SetUp();
        const juce::File gui = getGuiFile("x").getParentDirectory();
        ASSERT_TRUE(juce::File(PEL_ASSETS_DIR).getChildFile("gui").copyDirectoryTo(gui));
    }
    juce::File gui(const char* name) const { return getGuiFile(name); }
};

TEST_F(RealArtworkTest, AKnobShowsTheDialFrameOfItsValue) {
    auto p = MakeProcessor();
    ImageStrip dial(gui("Ovrane_STANDARDS_dial.png"), 131);
    ASSERT_EQ(dial.getFrameCount(), 131);
    OvLookAndFeel look;
    OvImageKnob knob({}, p.get(), kPelClickThresh);
    knob.setImageStrip(&dial);
    knob.setLookAndFeel(&look);
    knob.setBounds(0, 0, 44, 36);
    // Frame is value * (131 - 1): 0.5 * 130 gives 65, and 1.0 gives 130, the last index of the 131
    // frames.
    const struct {
        double value;
        int frame;
    } cases[] = {{0.0, 0}, {0.5, 65}, {1.0, 130}};
    for (const auto& c : cases) {
        knob.setValue(c.value, juce::dontSendNotification);
        const juce::Image expected = Draw(44, 36, [&](juce::Graphics& g) {
            dial.drawFrame(g, c.frame, {0, 0, 44, 36});
        });
        EXPECT_TRUE(SamePixels(Paint(knob), expected)) << "value " << c.value;
    }
    // Without this check the loop above would pass for a knob stuck on one frame, if the strip's
    // frames all looked the same.
    EXPECT_FALSE(SamePixels(Draw(44, 36,
                                 [&](juce::Graphics& g) {
                                     dial.drawFrame(g, 0, {0, 0, 44, 36});
                                 }),
                            Draw(44, 36,
                                 [&](juce::Graphics& g) {
                                     dial.drawFrame(g, 130, {0, 0, 44, 36});
                                 })))
        << "the two ends of the dial look alike";
    // Taken off while both objects are alive, so the knob holds no look-and-feel when the locals
    // are destroyed.
    knob.setLookAndFeel(nullptr);
}

TEST_F(RealArtworkTest, ATypedValueIsCommittedAndShownWholeInTheDisplayFont) {
    auto p = MakeProcessor();
    BitmapFont blue(gui("Ovrane_STANDARDS_displayfont_blue.png"));
    BitmapFont blueNeg(gui("Ovrane_STANDARDS_displayfont_blueneg.png"));
    // The widget and the expected drawing share this font object, so the spacing counts in both
    // the measured width and the glyph positions.
    blue.setSpacing(-1);
    OvEditText text(&blue, &blueNeg);
    text.setBounds(0, 0, 44, 14);
    text.setParameter(p.get(), kPelGain);
    // Selects the whole text, so that the typed characters replace the value shown for the
    // parameter instead of being added to it.
    text.setSelection(0, -1);
    for (const char c : juce::String("-11.5")) {
        // The key code is 0 and the character travels as the text character of the KeyPress, so
        // the field has to read that one.
        text.keyPressed(juce::KeyPress(0, {}, static_cast<juce::juce_wchar>(c)));
    }
    text.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ(p->getParamValue(kPelGain), -11.5f);
    ASSERT_EQ(text.getText(), "-11.5 dB");

    // Drawn glyph by glyph from the centred origin, and nothing cut off.
    const int width = blue.getTextWidth("-11.5 dB");
    // Also keeps the centred origin below from going negative, which would cut off the first
    // glyph.
    EXPECT_LE(width, 44);
    const juce::Image expected = Draw(44, 14, [&](juce::Graphics& g) {
        blue.drawText(g, (44 - width) / 2, (14 - blue.getHeight()) / 2, "-11.5 dB");
    });
    const juce::Image shot = Paint(text);
    EXPECT_TRUE(SamePixels(shot, expected));
    // Two empty images would pass the comparison above, so the shot must also show something.
    EXPECT_FALSE(Blank(shot));
}

TEST_F(RealArtworkTest, TheMeterLightsItsBarToTheLevelAndItsPeakLineFalls) {
    // The hold and fall of the peak line are stepped through this clock, so the test needs no real
    // waiting.
    disp::TestClock clock(10.0);
    OvValidMeterVal level(-96.0f);
    OvPeakIndMeterVal peak(-96.0f, 24.0f);
    OvMeterBar bar(kOutputMeterConfig, &level, &peak);
    bar.setBounds(0, 0, 11, 109);
    const auto feed = [&](float dB) {
        level.set(dB, true);
        peak.set(dB, true);
    };

    feed(-12.0f); // the middle of the scale: the lower half of the bar, 55 of 109 rows
    juce::Image shot = Paint(bar);
    EXPECT_TRUE(RowLit(shot, 108));
    // Rows count from the top: 55 lit rows out of 109 are rows 54 to 108, so row 54 is the highest
    // lit one and row 53 must be dark.
    EXPECT_TRUE(RowLit(shot, 109 - 55));
    EXPECT_FALSE(RowLit(shot, 109 - 56));

    feed(0.0f);
    EXPECT_TRUE(RowLit(Paint(bar), 0)) << "a full-scale peak lights the top row";
    // Silence: the bar empties, the peak line holds 500 ms and then falls at
    // 24 dB a second; a second into its fall it is 24 dB down, a third of the
    // way up.
    clock.advance(0.5001);
    // Comes 0.1 ms after the hold has run out; the next feed follows one full second of falling,
    // which takes the peak from 0 dB to -24 dB.
    feed(-144.0f);
    clock.advance(1.0);
    feed(-144.0f);
    shot = Paint(bar);
    // 109 / 3 is 36.33, cut to 36, which puts the line on row 73.
    const int peakRow = 109 - static_cast<int>(109.0f / 3.0f);
    // Comparing both ways demands that row 73 is lit and that the other 108 are dark, so a bar
    // that has not emptied fails too.
    for (int y = 0; y < 109; ++y) {
        EXPECT_EQ(RowLit(shot, y), y == peakRow) << "row " << y;
    }
    // Column 5 is the one RowLit samples. Comparing with the same row of the image shows that the
    // line is cut from the picture, not painted in a fixed colour.
    EXPECT_EQ(shot.getPixelAt(5, peakRow),
              juce::ImageFileFormat::loadFrom(gui(kOutputMeterConfig.assetName)).getPixelAt(5, peakRow))
        << "the peak line has the colour of the image row it sits on";
}

TEST_F(RealArtworkTest, WithoutTheImageFolderNothingIsDrawnAndNothingBreaks) {
    // Undoes the copy made in SetUp. It has to come before the strips and the font are
    // constructed, since they are given paths into this folder.
    getGuiFile("x").getParentDirectory().deleteRecursively();
    auto p = MakeProcessor();
    ImageStrip dial(gui("Ovrane_STANDARDS_dial.png"), 131);
    ImageStrip enable(gui("Ovrane_STANDARD_enablebutton.png"), 4);
    BitmapFont blue(gui("Ovrane_STANDARDS_displayfont_blue.png"));
    OvLookAndFeel look;
    OvImageKnob knob({}, p.get(), kPelClickThresh);
    knob.setImageStrip(&dial);
    knob.setLookAndFeel(&look);
    OvImageButton button({});
    button.setImageStrip(&enable);
    button.setToggleState(true, juce::dontSendNotification);
    OvEditText text(&blue, &blue);
    text.setParameter(p.get(), kPelClickThresh);
    OvValidMeterVal level(-96.0f);
    OvMeterBar bar(kOutputMeterConfig, &level, nullptr);
    // At 0 dB the whole bar would be lit if there were an image, so a blank result comes from the
    // absent picture and not from a low level. This bar also runs without a peak value.
    level.set(0.0f, true);
    juce::Component* const widgets[] = {&knob, &button, &text, &bar};
    for (juce::Component* w : widgets) {
        w->setBounds(0, 0, 44, 36);
        EXPECT_TRUE(Blank(Paint(*w)));
    }
    // Commits without any typing, so the text has to come from the parameter's own value.
    text.commit();
    EXPECT_EQ(text.getText(), "6.0 dB") << "the value text still works without its font";
    knob.setLookAndFeel(nullptr);
}

} // namespace
