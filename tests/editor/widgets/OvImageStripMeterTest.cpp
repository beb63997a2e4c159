/*
 * Checks a level meter in three layers: the smoothing rule by itself, the frames painted for a
 * level, and the timer tick that joins a reading to the smoothing. A rise is shown at once, a fall
 * takes at most one step per update, and the result stays within the range. Ticks are made by
 * calling the timer callback directly, so no message loop or waiting is needed.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "widgets/ImageStrip.h"
#include "widgets/LevelSmoother.h"
#include "widgets/OvImageStripMeter.h"

#include <limits>

namespace {

using namespace plug;
using namespace widgets_test;

class OvImageStripMeterTest : public PluginTest {};

/// A meter whose reading the test sets.
struct SetMeter : OvImageStripMeter {
    Reading getReading() override { return reading; }
    Reading reading;
};

TEST(LevelSmootherTest, ALevelRisesAtOnceAndFallsByAtMostOneStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float shown;
        float x;
        bool valid;
        float after;
    };
    // The smoother runs from -96 to 0 with a step of 6. An invalid input falls whatever its value,
    // and so does NaN. From -94 a full step would give -100, which is held at -96; from -20 to -23
    // the fall is shorter than a step and lands on the input.
    const Case cases[] = {
        {-60.0f, -20.0f, true, -20.0f},  {-20.0f, -60.0f, true, -26.0f},  {-20.0f, -23.0f, true, -23.0f},
        {-20.0f, -10.0f, false, -26.0f}, {-94.0f, -10.0f, false, -96.0f}, {-60.0f, 6.0f, true, 0.0f},
        {-20.0f, -120.0f, true, -26.0f}, {-20.0f, nan, true, -26.0f},
    };
    for (const Case& c : cases) {
        LevelSmoother s{-96.0f, 0.0f, 6.0f, c.shown};
        EXPECT_EQ(LevelSmootherUpdate(&s, c.x, c.valid), c.after) << c.shown << " then " << c.x;
        EXPECT_EQ(s.level, c.after);
    }
}

TEST_F(OvImageStripMeterTest, TheBarShowsTheFrameOfItsLevelAndTheLampLightsAtZeroDb) {
    ImageStrip bar;
    bar.load(WriteStrip(getGuiFile("bar.png"), 4, 10, 1, 10), 1, 10);
    ImageStrip lamp;
    lamp.load(WriteStrip(getGuiFile("lamp.png"), 4, 4, 1, 2), 1, 2);
    static constexpr LookupPoint kDbScale[] = {
        {0.0f, -96.0f},       {1.0f / 6.0f, -48.0f}, {2.0f / 6.0f, -24.0f}, {0.5f, -12.0f},
        {4.0f / 6.0f, -6.0f}, {5.0f / 6.0f, -3.0f},  {1.0f, 0.0f},
    };
    struct Case {
        bool scaled;
        float level;
        int frame;
        int lampFrame;
    };
    // Without the table -30 is half of -60 to 0, so frame 5 of 10. With it, -12 is the halfway
    // point instead of 0.8 of the bar, and -4.5 lies midway between -6 and -3, at 0.75, which
    // gives frame 7. The lamp stays dark at -0.1.
    const Case cases[] = {
        {false, -60.0f, 0, 0}, {false, -30.0f, 5, 0}, {false, -0.1f, 9, 0}, {false, 0.0f, 9, 1},
        {false, -90.0f, 0, 0}, {true, -12.0f, 5, 0},  {true, -4.5f, 7, 0},  {true, -200.0f, 0, 0},
    };
    for (const Case& c : cases) {
        OvImageStripMeter meter;
        meter.setBounds(0, 0, 11, 109);
        meter.setRange(-60.0f, 0.0f);
        meter.setStrip(&bar);
        meter.setLedStrip(&lamp, 2, 2);
        if (c.scaled) {
            meter.setScale(kDbScale, 7);
        }
        meter.setLevel(c.level);
        const juce::Image image = Paint(meter);
        EXPECT_EQ(FrameAt(image, 5, 60), c.frame) << c.level << (c.scaled ? " dB on the table" : " dB");
        // This pixel lies inside the 4 x 4 lamp placed at 2, 2.
        EXPECT_EQ(FrameAt(image, 3, 3), c.lampFrame) << c.level;
    }
}

TEST_F(OvImageStripMeterTest, EachTickShowsTheReadingAboveItsFloorOrFallsTowardTheMetersFloor) {
    SetMeter meter;
    meter.setRange(-60.0f, 0.0f);
    meter.setFallStep(10.0f);
    struct Tick {
        OvImageStripMeter::Reading reading;
        float level;
    };
    // A reading holds a level, its own floor and whether it is valid. Rows build on each other:
    // from -20 the quiet readings fall by 10 to -30 and -40, and the invalid ones go on past that
    // reading's floor to the meter's, -60.
    const Tick ticks[] = {
        {{-20.0f, -96.0f, true}, -20.0f},  {{-80.0f, -40.0f, true}, -30.0f},
        {{-80.0f, -40.0f, true}, -40.0f},  {{-20.0f, -96.0f, false}, -50.0f},
        {{-20.0f, -96.0f, false}, -60.0f}, {{12.0f, -96.0f, true}, 0.0f},
    };
    for (const Tick& t : ticks) {
        meter.reading = t.reading;
        meter.timerCallback();
        EXPECT_EQ(meter.getLevel(), t.level);
    }
}

} // namespace
