/*
 * Paints image buttons into images and reads pixels back to learn which frame of a numbered strip
 * was drawn. The first test walks a table of looks with a new strip and button for each row, the
 * second checks the frame map itself as it is changed step by step, and the third sends one press
 * and checks click, state and picture together. A strip is lent by pointer, so it is declared
 * before its button and outlives it.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvImageButton.h"
#include "widgets/OvPresetMenuButton.h"

namespace {

using namespace plug;
using namespace widgets_test;

class OvImageButtonTest : public PluginTest {};

TEST_F(OvImageButtonTest, TheStripsFrameCountMapsEachLookToAFrame) {
    using State = juce::Button::ButtonState;
    struct Case {
        int frames;
        State state;
        bool on;
        bool enabled;
        bool disabledAsNormal;
        int frame;
    };
    // With 8 frames the four off looks come first and the four on looks follow, in the order
    // normal, over, down, disabled: on and down is 4 + 2 = 6. With 4 frames, over and disabled
    // share the normal frame; with 2, being on or down gives frame 1.
    const Case cases[] = {
        {2, State::buttonNormal, false, true, false, 0},  {2, State::buttonDown, false, true, false, 1},
        {2, State::buttonNormal, true, true, false, 1},   {2, State::buttonOver, true, true, false, 1},
        {4, State::buttonOver, false, true, false, 0},    {4, State::buttonNormal, true, true, false, 2},
        {4, State::buttonDown, true, true, false, 3},     {4, State::buttonNormal, true, false, false, 2},
        {8, State::buttonOver, false, true, false, 1},    {8, State::buttonDown, true, true, false, 6},
        {8, State::buttonNormal, false, false, false, 3}, {8, State::buttonNormal, true, false, false, 7},
        {8, State::buttonOver, false, false, true, 0},    {8, State::buttonNormal, true, false, true, 4},
        {3, State::buttonDown, true, true, false, 0}, // no map for 3 frames: frame 0 in every look
    };
    for (const Case& c : cases) {
        ImageStrip strip;
        strip.load(WriteStrip(getGuiFile("button.png"), 6, 4, 1, c.frames), 1, c.frames);
        OvImageButton button("");
        button.setBounds(0, 0, 58, 32);
        button.setImageStrip(&strip);
        button.setDisabledAsNormal(c.disabledAsNormal);
        button.setToggleState(c.on, juce::dontSendNotification);
        button.setEnabled(c.enabled);
        // JUCE works a button's state out again when its enablement changes, so the state is
        // forced last.
        button.setState(c.state);
        const juce::Image image = Paint(button);
        EXPECT_EQ(FrameAt(image, 29, 16), c.frame) << c.frames << " frames, state " << c.state
                                                   << (c.on ? " on" : "") << (c.enabled ? "" : " disabled");
        EXPECT_EQ(FrameAt(image, 56, 30), c.frame) << "scaled to the whole button";
    }
}

TEST_F(OvImageButtonTest, TheMapCanBeTurnedRoundGivenOneToggledFrameOrCleared) {
    ImageStrip strip;
    strip.load(WriteStrip(getGuiFile("button.png"), 6, 4, 1, 4), 1, 4);
    OvImageButton button("");
    button.setImageStrip(&strip);
    // Turning round takes each frame from 3: the 4-frame map 0, 0, 1, 0, 2, 2, 3, 2 becomes 3, 3,
    // 2, 3, 1, 1, 0, 1. Slots 0 to 3 are the off looks, 4 to 7 the on looks.
    button.invertFrameMap(4);
    EXPECT_EQ(button.getFrameMap(), (OvImageButton::FrameMap{3, 3, 2, 3, 1, 1, 0, 1}));
    button.setToggledFrame(2);
    EXPECT_EQ(button.getFrameMap(), (OvImageButton::FrameMap{3, 3, 2, 3, 2, 2, 2, 2}));
    button.clearFrameMap();
    EXPECT_EQ(button.getFrameMap(), OvImageButton::FrameMap{});
}

TEST_F(OvImageButtonTest, ThePresetButtonFiresOnThePressAndShowsItPressed) {
    struct ClickCounter : juce::Button::Listener {
        void buttonClicked(juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter;
    ImageStrip strip;
    strip.load(WriteStrip(getGuiFile("preset.png"), 6, 4, 1, 2), 1, 2);
    OvPresetMenuButton button("Presets");
    button.setBounds(0, 0, 58, 20);
    // JUCE components start out hidden, and a hidden button's state is worked out as normal, not
    // down.
    button.setVisible(true);
    button.setImageStrip(&strip);
    button.setTriggeredOnMouseDown(true);
    button.addListener(&counter);
    juce::Component& component = button; // the press as the framework delivers it
    component.mouseDown(MouseAt(button, {70.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(button.getState(), juce::Button::buttonDown) << "pressed wherever the mouse is";
    EXPECT_EQ(FrameAt(Paint(button), 29, 10), 1);
    button.removeListener(&counter);
}

} // namespace
