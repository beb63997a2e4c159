/*
 * Exercises OvEditor through a subclass that records what the preferences hand it: values set from
 * the preset side, limits on preferences, log lines at opening and closing, and keyboard focus.
 * Every test makes its own processor first, so that the processor outlives the editors opened on
 * it. The global scale factor and the log level belong to the whole process, so the fixture puts
 * them back after each test.
 */
#include "plugin/PluginFixture.h"

#include "OvEditor.h"
#include "processor/PelParamIndex.h"
#include "support/OvLog.h"

#include <string>
#include <vector>

namespace {

using namespace plug;

/// Records every edit that reaches the preset manager's side.
struct EditRecorder : ParamEditIFace {
    void beginEdit() override { calls.push_back("begin"); }
    void setParam(int index, float, bool) override { calls.push_back("set " + std::to_string(index)); }
    void endEdit() override { calls.push_back("end"); }
    bool isEditing() override { return false; }
    std::vector<std::string> calls;
};

/// An editor that records what the preferences hand it.
class ProbeEditor : public OvEditor {
public:
    explicit ProbeEditor(OvProcessor* p) : OvEditor(p) {
        editorWidth = 722;
        editorHeight = 268;
    }
    void setKnobDragMode(int mode) override { dragMode = mode; }
    void setMeterUpdateMsec(int ms) override { meterMs = ms; }
    // -1 is no expected value in the tests, so a setter that was never called shows up as a
    // mismatch, even where 0 is expected.
    int dragMode = -1;
    int meterMs = -1;
};

class OvEditorTest : public PluginTest {
protected:
    void TearDown() override {
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
        OvLogSetLevel(0);
        PluginTest::TearDown();
    }
};

TEST_F(OvEditorTest, APresetValueThatSwitchesAStageMovesTheHostLatencyWithoutReportingAnEdit) {
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    ASSERT_EQ(p->getLatencySamples(), 648);
    EditRecorder edits;
    p->setParamEditIFace(&edits);
    {
        // The editor's block ends before the recorder is taken off the processor, so closing the
        // editor is covered by the check for reported edits too.
        ProbeEditor editor(p.get());
        // At 48 kHz the stage accounts for 144 samples, which is 3 ms: 648 - 144 = 504. Switching
        // it on again has to bring back the full 648.
        editor.setParameter(kPelCrackEnable, 0.0f);
        EXPECT_EQ(p->getLatencySamples(), 504) << "the crackle stage's 3 ms left the host's alignment";
        EXPECT_EQ(p->getParamValue(kPelCrackEnable), 0.0f);
        editor.setParameter(kPelCrackEnable, 1.0f);
        EXPECT_EQ(p->getLatencySamples(), 648);
        editor.setParameter(kPelClickThresh, 12.0f);
        EXPECT_EQ(p->getParamValue(kPelClickThresh), 12.0f);
        editor.setParameter(p->getNumParams(), 1.0f); // past the list: ignored
        editor.setParameter(-1, 1.0f);
    }
    EXPECT_TRUE(edits.calls.empty());
    // The recorder is destroyed before the processor, being declared after it, so the processor
    // must let go of the pointer here.
    p->setParamEditIFace(nullptr);
}

TEST_F(OvEditorTest, PreferencesAreAppliedWithinTheirLimits) {
    struct Case {
        const char* knobDragMode;
        const char* meterUpdateMsec;
        const char* logLevel;
        const char* interfaceScale;
        int dragMode;
        int meterMs;
        int level;
        float scale;
    };
    // Drag modes are held to 0..3, meter intervals to 20..500 ms and log levels to 0..5. A scale
    // is a percentage, so "150" gives 1.5, while "0" and "-20" fall back to 1.0 instead of being
    // raised to some smallest scale.
    const Case cases[] = {
        {"7", "5", "9", "0", 3, 20, 5, 1.0f},
        {"-1", "1000", "-3", "150", 0, 500, 0, 1.5f},
        {"x", "250", "4", "-20", 0, 250, 4, 1.0f}, // not a number reads as 0
    };
    for (const Case& c : cases) {
        writePrefs({{"KnobDragMode", c.knobDragMode},
                    {"MeterUpdateMsec", c.meterUpdateMsec},
                    {"LogLevel", c.logLevel},
                    {"InterfaceScale", c.interfaceScale}});
        auto p = MakeProcessor();
        ProbeEditor editor(p.get());
        editor.applyPrefs();
        EXPECT_EQ(editor.dragMode, c.dragMode) << c.knobDragMode;
        EXPECT_EQ(editor.meterMs, c.meterMs) << c.meterUpdateMsec;
        EXPECT_EQ(OvLogGetLevel(), c.level) << c.logLevel;
        EXPECT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), c.scale) << c.interfaceScale;
        EXPECT_EQ(editor.getWidth(), 722) << "the editor keeps its size in its own pixels";
        // Resetting the level keeps one row's logging from carrying over into the setup of the
        // next.
        OvLogSetLevel(0);
    }
}

TEST_F(OvEditorTest, AMissingPreferencesFileGivesTheDefaults) {
    auto p = MakeProcessor();
    EXPECT_EQ(p->getPrefInterfaceScale(), 100);
    EXPECT_EQ(p->getPrefKnobDragMode(), 2);
    EXPECT_EQ(p->getPrefMeterUpdateMsec(), 50);
    EXPECT_EQ(p->getPrefLogLevel(), 0);
    EXPECT_TRUE(p->getPrefShowValuePopups());
    EXPECT_EQ(p->getClickHorizAxis(), 0);
    EXPECT_EQ(p->getClickVertAxis(), 0);
}

TEST_F(OvEditorTest, OpeningAndClosingAreLoggedOnlyFromTheInfoLevelOn) {
    auto p = MakeProcessor();
    const int levels[] = {kOvLogAlways, kOvLogCritical, kOvLogError, kOvLogInfo, kOvLogDetail};
    for (const int level : levels) {
        // The capture is declared before the editor and outlives it, so it holds the destructor's
        // line as well as the constructor's.
        LogCapture log;
        OvLogSetLevel(level);
        { ProbeEditor editor(p.get()); }
        const bool shown = level >= kOvLogInfo;
        EXPECT_EQ(log.contains("OvEditor constructor"), shown) << "level " << level;
        EXPECT_EQ(log.contains("~OvEditor"), shown) << "level " << level;
    }
}

TEST_F(OvEditorTest, OpeningGivesNoWidgetTheKeyboardFocus) {
    auto p = MakeProcessor();
    ProbeEditor editor(p.get());
    // The traverser is asked directly which component would get the focus first; null means that
    // opening the editor takes no keys away from the host by way of a widget.
    auto traverser = editor.createKeyboardFocusTraverser();
    EXPECT_EQ(traverser->getDefaultComponent(&editor), nullptr);
}

} // namespace
