// The product's window with a real processor and the real artwork: what it
// shows when it opens, how it follows the processor, what its controls and
// axis menus change, and how it carries on without an effect.

#include "editor/EditorRig.h"

#include "common/FailingAlloc.h"
#include "editor/display/TestClock.h"

#include "processor/OvParameter.h"
#include "processor/PelParamIndex.h"
#include "support/OvLog.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace editor_test;
using namespace plug;
using widgets_test::MouseAt;
using widgets_test::SamePixels;

// Bounds the loop over parameter indices 0 to 10, and is also the count the processor must still
// report after it has lost its effect.
constexpr int kNumParams = 11;
// Index of the knob that changes its parameter while monitoring is on. It is the fifth knob, the
// last row of the knob table below, which starts out bound to parameter 9.
constexpr int kGainKnob = 4;

/// Records every edit that reaches the preset manager's side.
struct EditRecorder : ParamEditIFace {
    void beginEdit() override { calls.push_back("begin"); }
    // The value is dropped on purpose of comparison: a log entry holds only the index and the
    // silent flag, so a silent set of parameter 2 reads "set 2 silent" whatever value came with
    // it.
    void setParam(int index, float, bool silent) override {
        calls.push_back("set " + std::to_string(index) + (silent ? " silent" : ""));
    }
    void endEdit() override { calls.push_back("end"); }
    bool isEditing() override { return false; }
    std::vector<std::string> calls;
};

/// The host's side: the edit gestures it is told of.
struct GestureRecorder : juce::AudioProcessorListener {
    // Left empty so that the many value changes within a drag add no entries; the log then holds
    // just the begin and end of each gesture, in order.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override {
        calls.push_back("begin " + std::to_string(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override {
        calls.push_back("end " + std::to_string(index));
    }
    std::vector<std::string> calls;
};

class PelEditorTest : public EditorTest {
protected:
    // The log level is set after the base class has torn down, so a level changed during one test
    // does not carry over into the next.
    void TearDown() override {
        EditorTest::TearDown();
        OvLogSetLevel(kOvLogAlways);
    }

    /// Sets a parameter as the host's automation does.
    void hostSets(int index, float normalised) { processor->getParam(index)->setValue(normalised); }
    // Formats the value the parameter has at the time of the call, so tests must call it after the
    // change they check.
    juce::String textOf(int index) {
        const OvParameter* param = processor->getParam(index);
        return param->getTextWithUnits(param->getValue());
    }
};

TEST_F(PelEditorTest, OpeningShowsEveryValueAndLogsEachParameterOnce) {
    // The processor is made before the capture starts and the editor after it, so the captured
    // lines cover the opening and leave out the processor's construction.
    processor = MakeProcessor();
    const LogCapture log;
    PelEditor& e = openEditor();
    for (int i = 0; i < kNumParams; ++i) {
        // The text after the number matters: without it, the search for parameter 1 would also
        // match the line of parameter 10 and count two.
        const std::string line = "parameterChanged: " + std::to_string(i) + " paramVal ";
        const auto seen = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.find("PelEditor") != std::string::npos && l.find(line) != std::string::npos;
        });
        EXPECT_EQ(seen, 1) << "parameter " << i;
    }
    for (int k = 0; k < PelEditor::kNumKnobs; ++k) {
        const int param = PelEditor::kKnobSpecs[static_cast<size_t>(k)].param;
        EXPECT_EQ(e.getKnob(k).getValue(), processor->getParamNormalized(param)) << "knob " << k;
        EXPECT_EQ(e.getValueText(k).getText(), textOf(param)) << "knob " << k;
    }
    for (int b = 0; b < PelEditor::kNumButtons; ++b) {
        const int param = PelEditor::kButtonSpecs[static_cast<size_t>(b)].param;
        EXPECT_EQ(e.getButton(b).getToggleState(), processor->getParamNormalized(param) != 0.0f) << b;
    }
    // A second tick with nothing changed logs nothing more.
    const size_t before = log.lines.size();
    e.timerCallback();
    EXPECT_FALSE(
        std::any_of(log.lines.begin() + static_cast<long>(before), log.lines.end(),
                    [](const std::string& l) { return l.find("parameterChanged") != std::string::npos; }));
}

// Builds the full child list from back to front, then compares it with the editor's own by index.
// The list has 27 entries: the background, five knobs each followed by its value text, four
// switches and the twelve in front. Adding, removing or reordering a child in the editor means
// changing the tables here.
TEST_F(PelEditorTest, TheChildrenLieBackToFrontInTheirPlaces) {
    PelEditor& e = open();
    EXPECT_EQ(e.getBounds().withZeroOrigin(), juce::Rectangle<int>(0, 0, 722, 268));

    // The knobs with the parameters they start bound to, then the switches with theirs.
    struct Control {
        int param;
        juce::Rectangle<int> bounds;
    };
    const Control knobs[] = {
        {3, {549, 72, 44, 36}},  {4, {662, 72, 44, 36}},  {6, {549, 192, 44, 36}},
        {8, {662, 192, 44, 36}}, {9, {464, 192, 44, 36}},
    };
    struct Switch {
        int param;
        juce::Rectangle<int> bounds;
        const char* image;
    };
    const Switch switches[] = {
        {2, {542, 38, 58, 32}, "Ovrane_STANDARD_enablebutton.png"},
        {1, {599, 132, 58, 32}, "Ovrane_Kv_MONITORbutton.png"},
        {5, {542, 158, 58, 32}, "Ovrane_STANDARD_enablebutton.png"},
        {7, {600, 215, 58, 32}, "Ovrane_Bypass_button.png"},
    };
    // Both tables are indexed with the editor's own counts further down, so a mismatch has to stop
    // the test before it reads past their ends.
    ASSERT_EQ(std::size(knobs), static_cast<size_t>(PelEditor::kNumKnobs));
    ASSERT_EQ(std::size(switches), static_cast<size_t>(PelEditor::kNumButtons));

    // A null component stands for a child that is matched by type alone.
    struct Child {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    std::vector<Child> expected = {{&e.getBackground(), {0, 0, 722, 268}}};
    for (int k = 0; k < PelEditor::kNumKnobs; ++k) {
        const Control& knob = knobs[k];
        EXPECT_EQ(e.getKnob(k).getParameterIndex(), knob.param) << "knob " << k;
        expected.push_back({&e.getKnob(k), knob.bounds});
        const juce::Rectangle<int>& at = knob.bounds;
        // The value text sits directly under its knob, as wide as the knob and 14 high: the knob
        // at 549, 72 with height 36 has its text at 549, 108.
        expected.push_back({&e.getValueText(k), {at.getX(), at.getY() + 36, at.getWidth(), 14}});
    }
    for (int b = 0; b < PelEditor::kNumButtons; ++b) {
        EXPECT_EQ(e.findButtonForParam(switches[b].param), b) << "switch " << b;
        const ImageStrip* strip = e.getButton(b).getImageStrip();
        // Has to stop the test, since the strip is dereferenced on the next line.
        ASSERT_NE(strip, nullptr) << "switch " << b;
        EXPECT_TRUE(SamePixels(strip->image, juce::ImageFileFormat::loadFrom(getGuiFile(switches[b].image))))
            << "switch " << b << " draws " << switches[b].image;
        // The monitor's image and the onset bypass's are alike: only the name tells them apart.
        const PelEditor::ButtonSpec& row = PelEditor::kButtonSpecs[static_cast<size_t>(b)];
        EXPECT_STREQ(PelEditor::kStripSpecs[static_cast<size_t>(row.strip)].asset, switches[b].image)
            << "switch " << b;
        expected.push_back({&e.getButton(b), switches[b].bounds});
    }
    // The order carries meaning. The click view has the same bounds as the grid and comes later,
    // so it draws over it; the reset area comes after both peak readouts and covers them, so a
    // click on either lands on it.
    const Child front[] = {
        {&e.getMeter(0), {457, 67, 11, 109}},
        {&e.getMeter(1), {504, 67, 11, 109}},
        {&e.getPeakText(0), {452, 48, 18, 15}},
        {&e.getPeakText(1), {499, 48, 18, 15}},
        {&e.getPeakReset(), {448, 48, 77, 19}},
        {&e.getToolBar(), {0, 0, 722, 30}},
        {nullptr, {41, 67, 393, 177}}, // the grid
        {&e.getVertLabels(), {19, 64, 22, 184}},
        {&e.getHorizLabels(), {36, 54, 399, 13}},
        {&e.getClickView(), {41, 67, 393, 177}},
        {&e.getVertAxisCtl(), {19, 54, 22, 194}},
        {&e.getHorizAxisCtl(), {36, 50, 399, 13}},
    };
    expected.insert(expected.end(), std::begin(front), std::end(front));

    // Equal sizes are required before the loop, which uses the editor's child index to read the
    // expected list. Index 0 is the rearmost child in JUCE.
    ASSERT_EQ(e.getNumChildComponents(), static_cast<int>(expected.size()));
    for (int i = 0; i < e.getNumChildComponents(); ++i) {
        const Child& want = expected[static_cast<size_t>(i)];
        juce::Component* child = e.getChildComponent(i);
        if (want.component != nullptr) {
            EXPECT_EQ(child, want.component) << "child " << i;
        } else {
            EXPECT_NE(dynamic_cast<juce::ImageComponent*>(child), nullptr) << "child " << i << " is the grid";
        }
        EXPECT_EQ(child->getBounds(), want.bounds) << "child " << i;
        EXPECT_TRUE(child->isVisible()) << "child " << i;
    }
}

// Clicks the monitor switch twice, on and then off, and after each click checks that the knob's
// index, value, text and double-click default all belong to the newly bound parameter.
TEST_F(PelEditorTest, MonitoringRebindsTheGainKnobToTheMonitorGainAndBack) {
    PelEditor& e = open();
    // Gives the monitor gain a value of its own first, so that the knob has something to pick up
    // when it is rebound and the double-click has something to reset.
    hostSets(kPelMonGain, 0.25f);
    e.timerCallback();
    OvImageKnob& knob = e.getKnob(kGainKnob);
    ASSERT_EQ(knob.getParameterIndex(), kPelGain);

    struct Step {
        bool monitoring;
        int param;
    };
    for (const Step step : {Step{true, kPelMonGain}, Step{false, kPelGain}}) {
        Click(e.getButton(kMonitorSwitch));
        ASSERT_EQ(processor->getParamNormalized(kPelMon), step.monitoring ? 1.0f : 0.0f);
        // The click is checked for its effect on the parameter alone; the binding is read after
        // this tick, in which the editor follows the processor.
        e.timerCallback();
        EXPECT_EQ(knob.getParameterIndex(), step.param);
        EXPECT_EQ(knob.getValue(), processor->getParamNormalized(step.param));
        EXPECT_EQ(e.getValueText(kGainKnob).getText(), textOf(step.param));
        EXPECT_EQ(knob.getDoubleClickReturnValue(), processor->getParam(step.param)->getDefaultValue());
        // A double-click sets the bound parameter back to its default.
        knob.mouseDoubleClick(MouseAt(knob, {22.0f, 18.0f}));
        EXPECT_EQ(processor->getParamNormalized(step.param),
                  processor->getParam(step.param)->getDefaultValue());
    }
    EXPECT_EQ(processor->getParamNormalized(kPelMonGain),
              processor->getParam(kPelMonGain)->getDefaultValue());
}

TEST_F(PelEditorTest, AHostChangeMovesItsSwitchAtTheNextTickAndIsNoEdit) {
    PelEditor& e = open();
    EditRecorder edits;
    processor->setParamEditIFace(&edits);
    ASSERT_TRUE(e.getButton(kClickEnableSwitch).getToggleState());
    hostSets(kPelClickEnable, 0.0f);
    EXPECT_TRUE(e.getButton(kClickEnableSwitch).getToggleState()) << "only the poll moves the switch";
    e.timerCallback();
    EXPECT_FALSE(e.getButton(kClickEnableSwitch).getToggleState());
    // The host's change and the poll together leave one silent set, with no begin or end around
    // it, so the moving switch does not pass for a user's edit.
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"set 2 silent"}));
    // The recorder is local to this test while the processor belongs to the fixture, so the
    // pointer is cleared before the recorder goes out of scope.
    processor->setParamEditIFace(nullptr);
}

TEST_F(PelEditorTest, AKnobDragIsOneGestureForTheHost) {
    PelEditor& e = open();
    GestureRecorder host;
    // Added once the editor is open, so that only the drag is recorded, and removed before the
    // local listener is destroyed.
    processor->addListener(&host);
    OvImageKnob& knob = e.getKnob(0);
    const float before = processor->getParamNormalized(kPelClickThresh);
    DragUp(knob, 40);
    processor->removeListener(&host);

    EXPECT_GT(processor->getParamNormalized(kPelClickThresh), before) << "dragged up";
    EXPECT_EQ(knob.getValue(), processor->getParamNormalized(kPelClickThresh));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST_F(PelEditorTest, TheAxisMenusStoreTheChoiceAndMoveTheLabels) {
    // A menu item's number is one above the value it stores: item 3, "4 sec", stores 2. The time
    // labels use the stored value as their frame, while the level labels start at frame 8, so "80
    // dB" stores 1 and shows frame 9.
    struct Case {
        const char* name;
        PelEditor::Axis axis;
        int item; ///< 0 dismisses the menu
        int stored;
        int labelFrame;
        float spanLow;
    };
    const Case cases[] = {
        {"4 sec", PelEditor::kHorizAxis, 3, 2, 2, -4.0f},
        {"2 sec", PelEditor::kHorizAxis, 2, 1, 1, -2.0f},
        {"time menu dismissed", PelEditor::kHorizAxis, 0, 0, 0, -1.0f},
        {"80 dB", PelEditor::kVertAxis, 2, 1, 9, -80.0f},
        {"level menu dismissed", PelEditor::kVertAxis, 0, 0, 8, -40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs empty preferences; a key stored by the case before would make the check
        // for a dismissed menu fail.
        freshHome();
        PelEditor& e = open();
        const bool horiz = c.axis == PelEditor::kHorizAxis;
        juce::Component& control =
            horiz ? static_cast<juce::Component&>(e.getHorizAxisCtl()) : e.getVertAxisCtl();
        // The answer is arranged before the click, because mouseDown runs the menu and returns
        // only when it has ended.
        if (c.item > 0) {
            ChooseInMenu(c.item);
        } else {
            DismissMenu();
        }
        control.mouseDown(MouseAt(control, {5.0f, 5.0f}));

        const int stored = horiz ? processor->getClickHorizAxis() : processor->getClickVertAxis();
        EXPECT_EQ(stored, c.stored);
        // A dismissed menu must leave the key absent, which is more than keeping the default
        // value: nothing may be written.
        EXPECT_EQ(processor->getPrefs()->containsKey(horiz ? "ClickHorizAxis" : "ClickVertAxis"), c.item > 0);
        EXPECT_EQ((horiz ? e.getHorizLabels() : e.getVertLabels()).getFrame(), c.labelFrame);
        const AxisMap& map = horiz ? e.getClickView().getHorizMap() : e.getClickView().getVertMap(1);
        EXPECT_EQ(map.spanLow(), c.spanLow);
        closeEditor();
    }
}

TEST_F(PelEditorTest, AnAxisMenuEndsAsCancelledWhenTheHostClosesTheEditorDuringIt) {
    struct Case {
        const char* name;
        PelEditor::Axis axis;
        bool processorGoes;
    };
    const Case cases[] = {
        {"time menu, editor closed", PelEditor::kHorizAxis, false},
        {"level menu, plug-in removed", PelEditor::kVertAxis, true}, // the editor first, then the processor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PelEditor& e = open();
        juce::Component& control = c.axis == PelEditor::kHorizAxis
                                       ? static_cast<juce::Component&>(e.getHorizAxisCtl())
                                       : e.getVertAxisCtl();
        // Queued before the click and run by the menu's own message loop, so the editor is
        // destroyed while its mouseDown is still on the stack. Capturing by reference works
        // because mouseDown does not return until the menu has ended.
        juce::MessageManager::callAsync([&] {
            juce::Component* menu = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE(menu, nullptr);
            closeEditor();
            if (c.processorGoes) {
                processor.reset();
            }
            modal::ExpectLoopEnds(*menu);
        });
        control.mouseDown(MouseAt(control, {5.0f, 5.0f})); // returns into nothing but the test
        // The editor and its control are gone by now, so only the processor may be asked, and in
        // the second case that is gone too.
        if (processor) {
            EXPECT_FALSE(processor->getPrefs()->containsKey("ClickHorizAxis"));
            EXPECT_FALSE(processor->getPrefs()->containsKey("ClickVertAxis"));
        }
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST_F(PelEditorTest, TheAxisMenusTickTheStoredChoice) {
    const std::vector<MenuLine> time = {
        {"1 sec", 1, true, false}, {"2 sec", 2, true, true}, {"4 sec", 3, true, false}};
    // The last field of a line is the tick. Stored value 1 ticks item 2; the 7 passed below would
    // need an item 8, so no line is ticked.
    EXPECT_EQ(Lines(PelEditor::makeAxisMenu(PelEditor::kHorizAxis, 1)), time);
    const std::vector<MenuLine> level = {{"40 dB", 1, true, false}, {"80 dB", 2, true, false}};
    EXPECT_EQ(Lines(PelEditor::makeAxisMenu(PelEditor::kVertAxis, 7)), level)
        << "a hand-edited value ticks none";
}

TEST_F(PelEditorTest, AStoredAxisOutsideTheMenusSelectsItsLabelFrameAsStored) {
    // The menus store at most 2 for time and 1 for level. Larger values are not clamped: 3 gives
    // time frame 3, and 5 gives level frame 8 + 5 = 13.
    writePrefs({{"ClickHorizAxis", "3"}, {"ClickVertAxis", "5"}});
    PelEditor& e = open();
    EXPECT_EQ(e.getHorizLabels().getFrame(), 3);
    EXPECT_EQ(e.getVertLabels().getFrame(), 13);
}

TEST_F(PelEditorTest, StoredPreferencesAreTakenWithinTheirLimits) {
    struct Case {
        const char* knobDragMode; ///< null: none stored
        const char* meterUpdateMsec;
        juce::Slider::SliderStyle style;
        int timerMs;
    };
    // The interval is held between 20 and 500 ms, so "5" becomes 20 and "1000" becomes 500, while
    // 250 passes unchanged; with none stored it is 50. A drag mode of 7 or -1 is likewise taken to
    // the style at the nearer end.
    const Case cases[] = {
        {"7", "5", juce::Slider::RotaryHorizontalVerticalDrag, 20},
        {"-1", "1000", juce::Slider::Rotary, 500},
        {"1", "250", juce::Slider::RotaryHorizontalDrag, 250},
        {nullptr, nullptr, juce::Slider::RotaryVerticalDrag, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knobDragMode != nullptr ? c.knobDragMode : "none stored");
        freshHome();
        if (c.knobDragMode != nullptr) {
            writePrefs({{"KnobDragMode", c.knobDragMode}, {"MeterUpdateMsec", c.meterUpdateMsec}});
        }
        PelEditor& e = open();
        for (int k = 0; k < PelEditor::kNumKnobs; ++k) {
            EXPECT_EQ(e.getKnob(k).getSliderStyle(), c.style) << "knob " << k;
        }
        EXPECT_EQ(e.getTimerInterval(), c.timerMs);
        EXPECT_EQ(e.getClickView().getTimerInterval(), c.timerMs);
        closeEditor();
    }
}

TEST_F(PelEditorTest, AClickOnThePanelCommitsTheTypedValueAndRemovesTheCaret) {
    PelEditor& e = open();
    OvEditText& text = e.getValueText(0);
    text.grabKeyboardFocus();
    ASSERT_TRUE(text.hasKeyboardFocus(false));
    // Selects the whole text, so that the typed characters replace the old value and are not added
    // to it.
    text.setSelection(0, -1);
    for (const char c : juce::String("12.5")) {
        text.keyPressed(juce::KeyPress(0, {}, static_cast<juce::juce_wchar>(c)));
    }
    EXPECT_NE(processor->getParamValue(kPelClickThresh), 12.5f) << "typing alone changes nothing";

    // Sent directly to the background, since at this point of the window the click view lies in
    // front of it.
    e.getBackground().mouseDown(MouseAt(e.getBackground(), {300.0f, 150.0f}));
    EXPECT_FLOAT_EQ(processor->getParamValue(kPelClickThresh), 12.5f);
    EXPECT_EQ(text.getText(), textOf(kPelClickThresh));
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_FALSE(text.isFocused());
}

/// A stereo tone at -6 dBFS, long enough to pass the repair's delay.
std::vector<sig::Signal> Tone() {
    // 9600 samples at 48000 Hz last 0.2 seconds, and the amplitude of 0.5 is the -6 dBFS.
    const sig::Signal tone = sig::Sine(9600, 997.0, 48000.0, 0.5);
    return {tone, tone};
}

TEST_F(PelEditorTest, AClickOnAReadoutResetsBothReadouts) {
    disp::TestClock clock(10.0);
    PelEditor& e = open();
    Prepare(*processor, 2, 48000.0);
    Play(*processor, Tone());
    e.timerCallback();
    for (int ch = 0; ch < 2; ++ch) {
        // Both readouts must have left the floor first, or the check after the reset would hold
        // without any reset.
        ASSERT_NE(e.getPeakText(ch).getText(), "-96") << "channel " << ch;
    }
    // This point is 458, 56 in the editor, inside the first channel's readout, yet the second
    // channel's has to be reset as well.
    e.getPeakReset().mouseDown(MouseAt(e.getPeakReset(), {10.0f, 8.0f}));
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(e.getPeakText(ch).getText(), "-96") << "channel " << ch;
    }
}

TEST_F(PelEditorTest, WithoutTheEffectTheMetersFallToTheFloorAndTheEditorKeepsWorking) {
    disp::TestClock clock(10.0);
    PelEditor& e = open();
    Prepare(*processor, 2, 48000.0);
    Play(*processor, Tone());
    e.timerCallback();
    const juce::String shown = e.getPeakText(0).getText();
    ASSERT_GT(e.getLevel(0).get(), -20.0f);

    // A new rate whose effect cannot be built leaves the processor without one.
    for (int failAt = 1; processor->hasEffect(); ++failAt) {
        testmem::FailingAlloc heap(failAt);
        Prepare(*processor, 2, failAt % 2 == 1 ? 44100.0 : 48000.0);
    }
    ASSERT_EQ(processor->getNumParams(), kNumParams);
    // Ticks every 50 ms: the levels expire 200 ms after the last reading;
    // the peak lines hold 500 ms, then fall 24 dB a second.
    struct Check {
        int tick;
        bool levelAtFloor;
        bool peakAtFloor;
    };
    // Tick 2 is 100 ms, before either limit. Tick 5 is 250 ms: the levels have expired and the
    // peaks still hold. Tick 100 is 5 seconds, so the peaks have had 4.5 seconds to fall, which at
    // 24 dB a second is 108 dB.
    const Check checks[] = {{2, false, false}, {5, true, false}, {100, true, true}};
    // Declared outside the loop because the ticks add up across the checks: 2, then 3 more, then
    // 95 more.
    int tick = 0;
    for (const Check& c : checks) {
        for (; tick < c.tick; ++tick) {
            clock.advance(0.05);
            e.timerCallback();
        }
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(e.getLevel(ch).get() == PelEditor::kMeterFloorDb, c.levelAtFloor) << "tick " << c.tick;
            EXPECT_EQ(e.getPeak(ch).get() == PelEditor::kMeterFloorDb, c.peakAtFloor) << "tick " << c.tick;
        }
    }
    EXPECT_EQ(e.getPeakText(0).getText(), shown) << "the readout keeps its last value";

    // The controls still reach the parameters and the poll still shows them.
    Click(e.getButton(kCrackEnableSwitch));
    EXPECT_EQ(processor->getParamNormalized(kPelCrackEnable),
              e.getButton(kCrackEnableSwitch).getToggleState() ? 1.0f : 0.0f);
    hostSets(kPelClickThresh, 0.75f);
    e.timerCallback();
    EXPECT_EQ(e.getKnob(0).getValue(), processor->getParamNormalized(kPelClickThresh));
    widgets_test::Paint(e);
}

TEST_F(PelEditorTest, AProcessorThatNeverBuiltItsEffectStillOpensItsEditor) {
    // Makes a new processor each round with a later failing allocation, and stops at the first one
    // that exists but has no effect. Leaving the loop also ends the failing heap, so the editor
    // opens with normal allocation.
    for (int failAt = 1;; ++failAt) {
        testmem::FailingAlloc heap(failAt);
        processor = MakeProcessor();
        if (!processor->hasEffect()) {
            break;
        }
    }
    PelEditor& e = openEditor();
    e.timerCallback();
    Click(e.getButton(kClickEnableSwitch));
    widgets_test::Paint(e);
    EXPECT_EQ(e.getLevel(0).get(), PelEditor::kMeterFloorDb);
}

TEST_F(PelEditorTest, TheWholeEditorIsDrawnFromTheArtwork) {
    PelEditor& e = open();
    // A second of a quiet tone with clicks and crackle, shown as the timers
    // show it. (On a loud tone clicks of this size do not stand out of the
    // tone's own variance: the click remover leaves them, and the crackle
    // remover reports them as crackle.)
    Prepare(*processor, 2, 48000.0);
    // The tone lasts one second, the span of the shortest time axis, with clicks at 0.25 and 0.625
    // seconds and the crackle starting between them.
    sig::Signal tone = sig::Sine(48000, 200.0, 48000.0, 0.1);
    sig::AddClicks(tone, {12000, 30000}, 0.5f);
    sig::AddCrackle(tone, 20000, 96, 0.1f, 7);
    Play(*processor, {tone, tone});
    // The editor, the click view and the tool bar each have a timer callback of their own, so all
    // three are run before painting.
    e.timerCallback();
    e.getClickView().timerCallback();
    e.getToolBar().timerCallback();
    const juce::Image shot = widgets_test::Paint(e);
    // Left in the working folder, for a look.
    const juce::File png = juce::File::getCurrentWorkingDirectory().getChildFile("PelEditor.png");
    // A JUCE file stream opens an existing file at its end, so an old picture has to go first or
    // the new one would be appended to it.
    png.deleteFile();
    juce::FileOutputStream out(png);
    ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(shot, out));
    // The panel covers the editor (its image, drawn at half its size, blends at the very edge).
    for (int y = 1; y < shot.getHeight() - 1; y += 3) {
        for (int x = 1; x < shot.getWidth() - 1; x += 3) {
            ASSERT_EQ(shot.getPixelAt(x, y).getAlpha(), 255) << x << ", " << y;
        }
    }
    // Over the grid, the clicks stand in red and the crackle in yellow.
    const juce::Rectangle<int> display = e.getClickView().getBounds();
    std::map<juce::uint32, int> seen;
    for (int y = display.getY(); y < display.getBottom(); ++y) {
        for (int x = display.getX(); x < display.getRight(); ++x) {
            ++seen[shot.getPixelAt(x, y).getARGB()];
        }
    }
    // Needs pixels of exactly this colour, not blended with what lies behind. A colour that was
    // never drawn is added to the map with a count of 0 and fails the check.
    EXPECT_GT(seen[RestClickView::kClickColour], 0);
    EXPECT_GT(seen[RestClickView::kCrackleColour], 0);
}

} // namespace
