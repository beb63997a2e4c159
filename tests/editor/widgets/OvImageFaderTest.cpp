/*
 * Drives a horizontal fader with made-up mouse events and checks its value, its thumb and what its
 * listeners are told. One fader goes through the whole test, so every stage starts from the value
 * and thumb position the stage before it left. The mouse moves are relative: a drag adds the
 * distance since a reference point, which is set at the press and again whenever the rate changes.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvImageFader.h"

#include <string>
#include <vector>

namespace {

using namespace plug;
using namespace widgets_test;

class OvImageFaderTest : public PluginTest {};

/// Writes down what it is told, under its own name.
struct FaderLog : OvImageFader::Listener {
    FaderLog(std::vector<std::string>& l, const char* n) : log(l), name(n) {}
    void faderValueChanged(OvImageFader*) override { log.push_back(std::string(name) + " value"); }
    void faderDragStarted(OvImageFader*) override { log.push_back(std::string(name) + " start"); }
    void faderDragEnded(OvImageFader*) override { log.push_back(std::string(name) + " end"); }
    // A reference, so the log must outlive the listener; both listeners write to one log, which
    // keeps their order to each other.
    std::vector<std::string>& log;
    const char* name;
};

TEST_F(OvImageFaderTest, TheThumbFollowsTheMouseAndTenTimesSlowerInFineMode) {
    ImageStrip strip;
    strip.load(WriteStrip(getGuiFile("thumb.png"), 10, 10, 1, 3), 1, 3);
    OvImageFader fader;
    // Travel is the length less the thumb, 110 - 10 = 100, so the value 0.5 puts the thumb at x
    // 50.
    fader.setBounds(0, 0, 110, 20); // 100 pixels of travel
    fader.setHorizontal(true);
    fader.setThumb(&strip, 2, 10, 10);
    fader.setCrossPosition(0, 5);
    fader.setValue(0.5f);
    ASSERT_EQ(fader.getThumbBounds(), juce::Rectangle<int>(50, 5, 10, 10));
    const juce::Image image = Paint(fader);
    EXPECT_EQ(FrameAt(image, 55, 10), 2) << "a horizontal thumb shows its own frame";
    EXPECT_EQ(FrameAt(image, 45, 10), -1);

    std::vector<std::string> told;
    FaderLog first(told, "first");
    FaderLog second(told, "second");
    fader.addListener(&first);
    fader.addListener(&second);

    const juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    struct Step {
        float x;
        juce::ModifierKeys mods;
        float value;
    };
    // Steps build on each other. Changing the rate moves nothing by itself: 85 with Shift keeps
    // 0.7, and 105 then adds 20 / 100 / 10 = 0.02. Ctrl and the right button count as fine mode
    // too, so going from Shift to Ctrl sets no new reference point and 10 pixels back take off
    // 0.01.
    const Step steps[] = {
        {75.0f, button, 0.7f},  // 20 pixels of 100
        {85.0f, shift, 0.7f},   // fine mode starts here, from here
        {105.0f, shift, 0.72f}, // 20 pixels at a tenth
        {95.0f, ctrl, 0.71f},   {55.0f, right, 0.67f},
        {65.0f, button, 0.67f},                         // back to the normal rate, from here
        {85.0f, button, 0.87f}, {200.0f, button, 1.0f}, // limited to the range
    };
    // The press must land on the thumb, which covers x 50 to 59, or the drags would do nothing.
    fader.mouseDown(MouseAt(fader, {55.0f, 10.0f}, button));
    for (const Step& s : steps) {
        fader.mouseDrag(MouseAt(fader, {s.x, 10.0f}, s.mods));
        EXPECT_NEAR(fader.getValue(), s.value, 1e-5f) << "dragged to " << s.x;
    }
    fader.mouseUp(MouseAt(fader, {200.0f, 10.0f}, button));
    EXPECT_EQ(fader.getThumbBounds().getX(), 100);
    // Guards the indexing below. The number of value messages between start and end is left open.
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told[0], "second start") << "the newest listener hears first";
    EXPECT_EQ(told[1], "first start");
    EXPECT_EQ(told[told.size() - 2], "second end");
    EXPECT_EQ(told.back(), "first end");

    told.clear();
    // The thumb now stands at x 100, so a press at 10 misses it.
    fader.mouseDown(MouseAt(fader, {10.0f, 10.0f}, button));
    fader.mouseDrag(MouseAt(fader, {50.0f, 10.0f}, button));
    EXPECT_EQ(fader.getValue(), 1.0f) << "a press beside the thumb drags nothing";
    EXPECT_TRUE(told.empty());

    fader.setReversed(true);
    EXPECT_EQ(fader.getValue(), 1.0f);
    EXPECT_EQ(fader.getThumbBounds().getX(), 0) << "a reversed fader stores the value turned round";
    fader.setDefault(true, 0.25f);
    fader.resetToDefault();
    EXPECT_EQ(fader.getValue(), 0.25f);
    // Reversed, the thumb sits at (1 - 0.25) x 100 = 75.
    EXPECT_EQ(fader.getThumbBounds().getX(), 75);
    // The listeners are destroyed before the fader, so they are taken off first.
    fader.removeListener(&first);
    fader.removeListener(&second);
}

} // namespace
