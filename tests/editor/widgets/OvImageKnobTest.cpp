/*
 * Checks a rotary knob from both sides: which frame of a 131-frame strip it paints for a value,
 * and how its reset gestures reach the parameter it is bound to. The fixture owns the strip and
 * the look-and-feel, and knobs made in the tests only borrow them. In the reset test an edit runs
 * from the gesture to the knob's value, then through the forwarder to the processor, and the test
 * compares both ends with the parameter's default.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "processor/PelParamIndex.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvImageKnob.h"
#include "widgets/OvLookAndFeel.h"

#include <functional>

namespace {

using namespace plug;
using namespace widgets_test;

constexpr int kKnobFrames = 131;

class OvImageKnobTest : public PluginTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture's has to be called by
        // hand.
        PluginTest::SetUp();
        strip.load(WriteStrip(getGuiFile("Ovrane_STANDARDS_dial.png"), 4, 4, 1, kKnobFrames), 1, kKnobFrames);
    }

    /// A knob at the editor's size, drawn by the look-and-feel.
    void place(OvImageKnob& knob) {
        knob.setBounds(0, 0, 44, 36);
        knob.setImageStrip(&strip);
        knob.setLookAndFeel(&lookAndFeel);
    }

    ImageStrip strip;
    OvLookAndFeel lookAndFeel;
};

/// What the editor does with a knob's edits: each goes to the parameter.
struct EditForwarder : juce::Slider::Listener {
    // Registers here and unregisters in the destructor, so the knob must outlive the forwarder:
    // declare the knob first.
    EditForwarder(OvProcessor* p, OvImageKnob& k) : processor(p), knob(k) { knob.addListener(this); }
    ~EditForwarder() override { knob.removeListener(this); }
    void sliderValueChanged(juce::Slider*) override {
        // The index is read at each edit, so after a rebind the edits go to the new parameter.
        processor->setParamNormalized(knob.getParameterIndex(), static_cast<float>(knob.getValue()));
    }
    OvProcessor* processor;
    OvImageKnob& knob;
};

TEST_F(OvImageKnobTest, TheKnobShowsTheFrameOfItsPositionAndNothingWhileDisabled) {
    struct Case {
        double value;
        int frame;
    };
    // The range is cut into 131 equal parts, with 1.0 held at the last frame. 0.9961 tells this
    // from rounding: 0.9961 x 131 = 130.49 is cut to 130, while 0.9961 x 130 = 129.49 would round
    // to 129.
    const Case cases[] = {{0.0, 0}, {0.5, 65}, {1.0, 130}, {0.999, 130}, {0.9961, 130}, {0.99, 129}};
    OvImageKnob knob("", nullptr, -1);
    place(knob);
    for (const Case& c : cases) {
        knob.setValue(c.value, juce::dontSendNotification);
        const juce::Image image = Paint(knob);
        EXPECT_EQ(FrameAt(image, 22, 18), c.frame) << c.value;
        EXPECT_EQ(FrameAt(image, 1, 1), c.frame) << "scaled over the whole knob";
        EXPECT_EQ(FrameAt(image, 42, 34), c.frame);
    }
    juce::Component parent;
    parent.addAndMakeVisible(knob);
    // A JUCE component counts as disabled when its parent is, so the knob needs no call of its
    // own.
    parent.setEnabled(false);
    EXPECT_EQ(FrameAt(Paint(knob), 22, 18), -1) << "a disabled parent hides the knob";
    // Away from the parent the knob is enabled again, so the next blank picture is due to the
    // missing strip alone.
    parent.removeChildComponent(&knob);
    knob.setImageStrip(nullptr);
    EXPECT_EQ(FrameAt(Paint(knob), 22, 18), -1);
    knob.setLookAndFeel(nullptr);
}

TEST_F(OvImageKnobTest, ADoubleClickOrAnAltClickReturnsTheParameterToItsDefault) {
    auto p = MakeProcessor();
    OvImageKnob knob("", p.get(), kPelClickThresh);
    place(knob);
    EditForwarder forwarder(p.get(), knob);
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    struct Case {
        const char* gesture;
        int param;
        std::function<void(OvImageKnob&)> act;
    };
    const Case cases[] = {
        {"double-click", kPelClickThresh,
         [](OvImageKnob& k) {
             k.mouseDoubleClick(MouseAt(k, {22, 18}));
         }},
        {"Alt-click", kPelClickThresh,
         [&](OvImageKnob& k) {
             k.mouseDown(MouseAt(k, {22, 18}, alt));
         }},
        {"double-click after a rebind", kPelGain,
         [](OvImageKnob& k) {
             k.mouseDoubleClick(MouseAt(k, {22, 18}));
         }},
    };
    for (const Case& c : cases) {
        OvParameter* param = p->getParam(c.param);
        // Picks a value well away from the default, on the other side of the middle, so that a
        // reset that did nothing would show.
        p->setParamNormalized(c.param, param->getDefaultValue() > 0.5f ? 0.1f : 0.9f);
        knob.setParameterIndex(c.param);
        ASSERT_NE(knob.getValue(), param->getDefaultValue()) << "the knob follows its new parameter";
        c.act(knob);
        EXPECT_FLOAT_EQ(static_cast<float>(knob.getValue()), param->getDefaultValue()) << c.gesture;
        EXPECT_FLOAT_EQ(p->getParamNormalized(c.param), param->getDefaultValue()) << c.gesture;
    }
    // The knob is still bound to kPelGain from the last row.
    EXPECT_EQ(knob.getTextFromValue(knob.getValue()),
              p->getParam(kPelGain)->getTextWithUnits(static_cast<float>(knob.getValue())));
    OvImageKnob unbound("", p.get(), -1);
    EXPECT_EQ(unbound.getTextFromValue(0.5), "");
    knob.setLookAndFeel(nullptr);
}

} // namespace
