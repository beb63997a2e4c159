/*
 * Exercises single parameters of a processor as a host and an editor use them: step counts, texts,
 * typed input, the inverted bypass and who hears about a change. The routes differ: setParamValue
 * tells both the edit interface and the host, setParamValueQuiet tells the host only, and
 * setValue, the host's own route, is not echoed to the host. EditRecorder and HostListener stand
 * at the two receiving ends and note the calls for comparison.
 */
#include "plugin/PluginFixture.h"

#include "container/FxUIParam.h"
#include "container/OvRestC.h"

#include <string>
#include <vector>

namespace {

using namespace plug;

class OvParameterTest : public PluginTest {};

// Positions in the parameter list, which are also positions in the saved state, as the bypass test
// relies on.
constexpr int kEnable = 0;
constexpr int kClickEnable = 2;
constexpr int kClickThresh = 3;
constexpr int kClickTime = 4;
constexpr int kCrackEnable = 5;

TEST_F(OvParameterTest, StepsFollowTheRecordAndTheWrapper) {
    struct Case {
        Wrapper wrapper;
        int index;
        int steps;
    };
    // 2147483647 is JUCE's default step count for a continuous parameter. Under AAX the threshold
    // gets 2048 instead, while the switch has two steps under both.
    const Case cases[] = {
        {Wrapper::wrapperType_VST3, kClickEnable, 2},
        {Wrapper::wrapperType_VST3, kClickThresh, 2147483647},
        {Wrapper::wrapperType_AAX, kClickEnable, 2},
        {Wrapper::wrapperType_AAX, kClickThresh, 2048},
    };
    for (const Case& c : cases) {
        auto p = MakeProcessor(c.wrapper);
        OvParameter* param = p->getParam(c.index);
        EXPECT_EQ(param->getNumSteps(), c.steps)
            << param->getName(128) << " under " << p->getWrapperTypeDescription(c.wrapper);
        // Having 2048 steps does not make the threshold discrete; only the switch reports that.
        EXPECT_EQ(param->isDiscrete(), c.index == kClickEnable);
    }
}

TEST_F(OvParameterTest, TextsShowTheNumberAndTheUnitApart) {
    auto p = MakeProcessor();
    OvParameter* time = p->getParam(kClickTime);
    p->setParamValue(kClickTime, 2.0f);
    const float two = time->toNormalised(2.0f);
    EXPECT_EQ(time->getText(two, 128), "2");
    EXPECT_EQ(time->getLabel(), "ms");
    EXPECT_EQ(time->getTextWithUnits(two), "2.0 ms");
    EXPECT_EQ(p->getParamText(kClickTime), "2");
    // The fraction of 7.25 is dropped, and a maximum length of 0 does not cut the text, whereas a
    // length of 7 cuts "Pellago Enable" to its first seven characters below.
    EXPECT_EQ(time->getText(time->toNormalised(7.25f), 0), "7");

    EXPECT_EQ(p->getParamName(kEnable), "Pellago Enable");
    EXPECT_EQ(p->getParam(kEnable)->getName(7), "Pellago");
}

TEST_F(OvParameterTest, ATypedTextGivesItsFirstNumberWithinTheRange) {
    auto p = MakeProcessor();
    OvParameter* thresh = p->getParam(kClickThresh);
    EXPECT_EQ(thresh->getValueForText("abc 12"), thresh->toNormalised(12.0f));
    // A text without a number reads as 0 normalised, which is the minimum, while 99 is over the
    // maximum of 20 and is held at 1.
    EXPECT_EQ(thresh->getValueForText("abc"), 0.0f);
    EXPECT_EQ(thresh->getValueForText("abc"), thresh->toNormalised(thresh->getMinValue()));
    EXPECT_EQ(thresh->getValueForText("99 dB"), 1.0f);
}

TEST_F(OvParameterTest, BypassIsTheModuleSwitchInverted) {
    auto p = MakeProcessor();
    juce::AudioProcessorParameter* bypass = p->getBypassParameter();
    EXPECT_EQ(bypass->getValue(), 0.0f);
    EXPECT_EQ(bypass->getText(bypass->getValue(), 128), "Off");

    bypass->setValue(1.0f);
    EXPECT_EQ(p->getParamValue(kEnable), 0.0f);
    EXPECT_EQ(bypass->getValue(), 1.0f);
    EXPECT_EQ(bypass->getText(bypass->getValue(), 128), "On");
    // The state stores the module switch, not the bypass, so bypass 1 is saved as enable 0.
    EXPECT_EQ(StateValues(*p)[kEnable], 0.0f);

    bypass->setValue(0.0f);
    EXPECT_EQ(p->getParamValue(kEnable), 1.0f);
}

/// An offline instance under the AAX wrapper, which the framework reports
/// only in an AAX build.
class AudioSuiteProcessor : public PelProcessor {
public:
    bool isInAudioSuite() override { return true; }
};

TEST_F(OvParameterTest, AnAudioSuiteInstanceIgnoresTheHostsBypass) {
    auto p = MakeProcessorOf<AudioSuiteProcessor>(Wrapper::wrapperType_AAX);
    LogCapture log;
    p->getBypassParameter()->setValue(1.0f);
    // The switch stays on, whereas the same call turns it off in an ordinary instance.
    EXPECT_EQ(p->getParamValue(kEnable), 1.0f);
    EXPECT_TRUE(log.contains("ignoring OvBypassParameter::setValue 1.000000 in AAX AudioSuite"));
}

TEST_F(OvParameterTest, AnEditorEditMovesTheHostLatencyAtOnceAndAutomationAtTheNextPrepare) {
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    const int withCrackle = p->getLatencySamples();

    p->setParamNormalized(kCrackEnable, 0.0f);
    const int withoutCrackle = p->getLatencySamples();
    EXPECT_LT(withoutCrackle, withCrackle);
    EXPECT_EQ(withoutCrackle, p->getEffect()->GetLatency());

    // setValue is the host's automation route: the effect changes its latency at once, but the
    // host keeps the old figure until prepareToPlay reports the new one.
    p->getParam(kCrackEnable)->setValue(1.0f);
    EXPECT_EQ(p->getLatencySamples(), withoutCrackle);
    EXPECT_EQ(p->getEffect()->GetLatency(), withCrackle);
    p->prepareToPlay(48000.0, 512);
    EXPECT_EQ(p->getLatencySamples(), withCrackle);
}

/// Records what the processor reports, as the preset manager sees it.
class EditRecorder : public ParamEditIFace {
public:
    void beginEdit() override {
        calls.push_back("begin");
        editing = true;
    }
    void setParam(int index, float plain, bool silent) override {
        // std::to_string prints six decimals, which is why 8 appears as 8.000000 in the expected
        // calls.
        calls.push_back("set " + std::to_string(index) + " " + std::to_string(plain) +
                        (silent ? " silent" : ""));
    }
    void endEdit() override {
        calls.push_back("end");
        editing = false;
    }
    bool isEditing() override { return editing; }

    std::vector<std::string> calls;
    bool editing = false;
};

TEST_F(OvParameterTest, EditsReachTheEditInterfaceAndQuietWritesDoNot) {
    auto p = MakeProcessor();
    EditRecorder edits;
    p->setParamEditIFace(&edits);

    p->setParamValue(kClickThresh, 8.0f);
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"begin", "set 3 8.000000 silent", "end"}));

    edits.calls.clear();
    p->addGestureParam(kClickThresh);
    p->addGestureParam(kClickTime);
    p->beginParamGesture();
    p->setParamNormalized(kClickThresh, 1.0f);
    p->endParamGesture();
    // The gesture covers two parameters yet gives one begin and one end, and the set inside it
    // adds no pair of its own. Normalised 1 is the threshold's maximum, 20.
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"begin", "set 3 20.000000 silent", "end"}));

    edits.calls.clear();
    p->setParamValueQuiet(kClickThresh, 10.0f);
    p->setParamNormalizedQuiet(kClickTime, 0.0f);
    EXPECT_TRUE(edits.calls.empty());
    EXPECT_EQ(p->getParamValue(kClickThresh), 10.0f);
    EXPECT_EQ(p->getParamValue(kClickTime), p->getParam(kClickTime)->getMinValue());

    // edits is destroyed before p, so its pointer is taken back first. Later edits have to work
    // with a null interface too.
    p->setParamEditIFace(nullptr);
    p->setParamValue(kClickThresh, 9.0f);
    EXPECT_TRUE(edits.calls.empty());
}

/// Counts what the host is told.
struct HostListener : juce::AudioProcessorParameter::Listener {
    void parameterValueChanged(int index, float value) override { changes.emplace_back(index, value); }
    void parameterGestureChanged(int, bool) override {}
    std::vector<std::pair<int, float>> changes;
};

TEST_F(OvParameterTest, EveryEditTellsTheHostAndAutomationDoesNotEchoBack) {
    auto p = MakeProcessor();
    HostListener host;
    OvParameter* thresh = p->getParam(kClickThresh);
    thresh->addListener(&host);
    p->setParamValue(kClickThresh, 8.0f);
    p->setParamValueQuiet(kClickThresh, 9.0f);
    thresh->setPlainValueNotifying(10.0f);
    thresh->setValue(thresh->toNormalised(11.0f));
    thresh->removeListener(&host);
    // Three of the four writes reach the listener: the quiet one is quiet only towards the edit
    // interface, and setValue moves the value to 11 without a notice.
    ASSERT_EQ(host.changes.size(), 3u);
    EXPECT_EQ(host.changes[0].second, thresh->toNormalised(8.0f));
    EXPECT_EQ(host.changes[1].second, thresh->toNormalised(9.0f));
    EXPECT_EQ(host.changes[2].second, thresh->toNormalised(10.0f));
    EXPECT_EQ(p->getParamValue(kClickThresh), 11.0f);
}

} // namespace
