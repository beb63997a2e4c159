/*
 * Drags over a vertical selector and checks that the mouse position picks the frame, both as a
 * number and in the painted picture, then checks the blending of neighbouring frames.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvImageStripSelector.h"

namespace {

using namespace plug;
using namespace widgets_test;

class OvImageStripSelectorTest : public PluginTest {};

TEST_F(OvImageStripSelectorTest, TheBandUnderTheMouseIsTheFrameShown) {
    ImageStrip strip;
    strip.load(WriteStrip(getGuiFile("selector.png"), 10, 10, 1, 4), 1, 4);
    OvImageStripSelector selector;
    selector.setBounds(0, 0, 20, 100);
    selector.setVertical(true);
    selector.setStrip(&strip, 4);
    struct Case {
        int y;
        int frame;
    };
    // Four frames over 100 pixels make bands of 25, so 24 is still frame 0 and 25 is frame 1.
    // Positions outside the selector are held to the first or last band.
    const Case cases[] = {{0, 0}, {24, 0}, {25, 1}, {60, 2}, {99, 3}, {100, 3}, {250, 3}, {-5, 0}};
    for (const Case& c : cases) {
        selector.mouseDown(MouseAt(selector, {10.0f, 50.0f}));
        selector.mouseDrag(MouseAt(selector, {10.0f, static_cast<float>(c.y)}));
        EXPECT_EQ(selector.getFrame(), c.frame) << "y " << c.y;
        EXPECT_EQ(FrameAt(Paint(selector), 10, 50), c.frame) << "y " << c.y;
    }
    selector.setCrossfading(true);
    selector.setBlend(0.5f);
    selector.setFrame(1);
    const juce::Colour blended = Paint(selector).getPixelAt(10, 50);
    // Red carries the frame number, so half of 1 and half of 2 is 1.5; the tolerance leaves room
    // for rounding to whole colour values.
    EXPECT_NEAR(blended.getRed(), 1.5f, 1.0f) << "half of frame 2 over frame 1";
    selector.setFrame(3);
    EXPECT_EQ(FrameAt(Paint(selector), 10, 50), 3) << "the last frame has none over it";
}

} // namespace
