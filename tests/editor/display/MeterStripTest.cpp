/*
 * Draws a meter from a strip of five bar frames and a two-frame lamp beside it, then reads back
 * from the pixels which frame each level chose. A level passes through an OvMeterVal and the dB
 * scale to a frame number, while the lamp depends only on whether the level has reached 0 dB.
 */
#include "display/MeterStrip.h"
#include "display/MeterScale.h"
#include "display/OvMeterVal.h"

#include "editor/widgets/WidgetImages.h"
#include "plugin/PluginFixture.h"

#include "config/PluginIdentity.h"
#include "widgets/ImageStrip.h"

#include <limits>

namespace {

using namespace plug;
using namespace widgets_test;

class MeterStripTest : public PluginTest {};

TEST_F(MeterStripTest, AStripMeterShowsTheFrameOfItsLevelAndLightsItsIndicatorFromZeroDb) {
    const ImageStrip bar(WriteStrip(getGuiFile("bar.png"), 4, 10, 1, 5), 5);
    const ImageStrip lamp(WriteStrip(getGuiFile("lamp.png"), 3, 3, 1, 2), 2);
    struct Case {
        float dB;
        int frame;
        int lamp;
    };
    // -12 dB is halfway up the scale, so frame 2 of 0 to 4. Levels above 0 dB stay on the last
    // frame, and NaN gives the empty bar and a dark lamp.
    const Case cases[] = {
        {-150.0f, 0, 0}, {-12.0f, 2, 0}, {-3.0f, 4, 0},
        {0.0f, 4, 1},    {3.0f, 4, 1},   {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        OvMeterVal value(-96.0f);
        value.set(c.dB, true);
        juce::Image shot(juce::Image::ARGB, 10, 10, true);
        {
            juce::Graphics g(shot);
            drawMeterStrip(g, {0, 0, 4, 10}, value, kMeterDbScale, bar, &lamp, {6, 2});
        }
        EXPECT_EQ(FrameAt(shot, 2, 5), c.frame) << c.dB << " dB";
        EXPECT_EQ(FrameAt(shot, 7, 3), c.lamp) << c.dB << " dB";
        // The lamp is 3 by 3 at (6, 2), so it covers rows 2 to 4. Row 6 must be unpainted, which
        // FrameAt reports as -1, though the bar beside it is 10 high.
        EXPECT_EQ(FrameAt(shot, 7, 6), -1) << "the lamp keeps its own size";
    }
}

} // namespace
