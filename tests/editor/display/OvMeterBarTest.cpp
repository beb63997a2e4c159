/*
 * Paints a meter bar off screen and compares every lit row with a test image in which each row has
 * its own colour. A level lights the rows from the bottom up to its place on the dB scale, and a
 * separate peak value adds a line one row high. The fixture writes the image to the installed
 * images' folder before a test makes its bar. A test clock drives the peak's hold and fall, so the
 * expected rows are exact.
 */
#include "display/OvMeterBar.h"
#include "display/OvPeakIndMeterVal.h"
#include "display/OvValidMeterVal.h"

#include "editor/display/TestClock.h"
#include "plugin/PluginFixture.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using namespace plug;

constexpr int kBarWidth = 11;
constexpr int kBarHeight = 100;
constexpr int kImageWidth = 4;    ///< narrower than the bar: stretched across it
constexpr int kImageHeight = 120; ///< taller than the bar: rows are taken from the bottom
constexpr double kTick = 1.0 / 1024.0;

/// Row r of the meter image, each row its own colour.
juce::Colour ImageRow(int r) {
    // The last row, 119, gives 238 red and 17 green, so both stay within a byte.
    return juce::Colour(static_cast<juce::uint8>(2 * r), static_cast<juce::uint8>(255 - 2 * r), 0x40);
}

/// Equal but for the framework's smoothing of a stretched image's far edge.
bool SameColour(juce::Colour seen, juce::Colour expected) {
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    return near(seen.getAlpha(), expected.getAlpha()) && near(seen.getRed(), expected.getRed()) &&
           near(seen.getGreen(), expected.getGreen()) && near(seen.getBlue(), expected.getBlue());
}

class OvMeterBarTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        juce::Image image(juce::Image::ARGB, kImageWidth, kImageHeight, true);
        for (int r = 0; r < kImageHeight; ++r) {
            for (int x = 0; x < kImageWidth; ++x) {
                image.setPixelAt(x, r, ImageRow(r));
            }
        }
        // The installed images' folder is the first data folder that holds "Ovrane".
        const juce::File gui = systemData.getChildFile("Ovrane/Pellago 6/gui");
        ASSERT_TRUE(gui.createDirectory());
        juce::FileOutputStream out(gui.getChildFile(kOutputMeterConfig.assetName));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

    /// The bar's rows that show something, top to bottom, after checking
    /// that each shows the image row at its height across the whole width.
    static std::vector<int> LitRows(OvMeterBar& bar) {
        juce::Image shot(juce::Image::ARGB, kBarWidth, kBarHeight, true);
        {
            juce::Graphics g(shot);
            bar.paintEntireComponent(g, false);
        }
        std::vector<int> rows;
        for (int y = 0; y < kBarHeight; ++y) {
            // Column 0 decides whether a row counts as lit. All its columns are then compared, so
            // a row painted over only part of the width fails.
            if (shot.getPixelAt(0, y).getAlpha() == 0) {
                continue;
            }
            rows.push_back(y);
            for (int x = 0; x < kBarWidth; ++x) {
                // The image is 20 rows taller than the bar and aligned at the bottom: bar row 99
                // shows image row 119, bar row 0 shows image row 20, and the top 20 image rows are
                // never seen.
                EXPECT_TRUE(SameColour(shot.getPixelAt(x, y), ImageRow(y + kImageHeight - kBarHeight)))
                    << x << ", " << y << ": " << shot.getPixelAt(x, y).toDisplayString(true);
            }
        }
        return rows;
    }

    // Half open: Rows(50, 51) is the single row 50, and Rows(0, 0) is empty.
    static std::vector<int> Rows(int from, int to) {
        std::vector<int> rows;
        for (int y = from; y < to; ++y) {
            rows.push_back(y);
        }
        return rows;
    }
};

TEST_F(OvMeterBarTest, ALevelLightsTheImageUpToItsPlaceOnTheDbScale) {
    struct Case {
        float dB;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {-12.0f, Rows(50, 100)}, // the lower half, its peak line on the top row
        {-150.0f, {}},
        {-96.0f, {}},
        {0.0f, Rows(0, 100)},
        {3.0f, Rows(0, 100)},
        {std::numeric_limits<float>::quiet_NaN(), {}},
    };
    disp::TestClock clock(1.0);
    for (const Case& c : cases) {
        OvValidMeterVal level(-96.0f);
        OvPeakIndMeterVal peak(-96.0f, 24.0f);
        // The bar is given pointers and shows what is fed to the values afterwards, so both values
        // are declared before it and outlive it.
        OvMeterBar bar(kOutputMeterConfig, &level, &peak);
        bar.setSize(kBarWidth, kBarHeight);
        // Three paints 50 ms apart: a level that is fed again on each tick must not move, fade or
        // leave anything behind.
        for (int tick = 0; tick < 3; ++tick) {
            level.set(c.dB, true);
            peak.set(c.dB, true);
            EXPECT_EQ(LitRows(bar), c.rows) << c.dB << " dB";
            clock.advance(0.05);
        }
    }
}

TEST_F(OvMeterBarTest, ThePeakLineIsOneRowAtItsPlaceAndFallsAfterItsHold) {
    disp::TestClock clock(1.0);
    OvValidMeterVal level(-96.0f);
    OvPeakIndMeterVal peak(-96.0f, 24.0f);
    OvMeterBar bar(kOutputMeterConfig, &level, &peak);
    bar.setSize(kBarWidth, kBarHeight);
    // The bar reads two separate values, so both must be given the same reading, as one meter tick
    // would.
    const auto feed = [&](float dB) {
        level.set(dB, true);
        peak.set(dB, true);
    };
    feed(-12.0f);
    // A valid reading replaces the level at once, so only the peak's hold is left to light a row.
    feed(-144.0f);
    EXPECT_EQ(LitRows(bar), Rows(50, 51)) << "the level is gone, its peak stays";
    // The peak was set at 1.0 s and is held for half a second. This feed, just past 1.5 s, starts
    // the fall, so the times below count from here.
    clock.set(1.5 + kTick);
    feed(-144.0f);
    clock.advance(0.5);
    feed(-144.0f);
    EXPECT_EQ(LitRows(bar), Rows(67, 68)) << "12 dB lower, at -24 dB: a third of the way up";
    // Four seconds of falling at 24 dB per second would take -12 dB to -108 dB, so the peak has
    // stopped at its floor of -96 dB.
    clock.advance(3.5);
    feed(-144.0f);
    EXPECT_EQ(LitRows(bar), Rows(0, 0)) << "at the floor the line leaves the bar";
}

TEST_F(OvMeterBarTest, WithoutItsImageABarDrawsNothing) {
    OvValidMeterVal level(-96.0f);
    const MeterBarConfig missing = {"no such meter.png", false, false, true, kMeterDbScale,
                                    kMeterDbScaleCount};
    // The null peak is a supported setup: such a bar has a level and no peak line.
    OvMeterBar bar(missing, &level, nullptr);
    bar.setSize(kBarWidth, kBarHeight);
    // 0 dB would light the whole bar, so an empty result can only come from the absent image.
    level.set(0.0f, true);
    EXPECT_TRUE(LitRows(bar).empty());
}

} // namespace
