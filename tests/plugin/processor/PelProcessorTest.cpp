/*
 * Exercises the whole processor as a host drives it: layouts, identity, defaults, new rates,
 * audio, saved state, threads and the files under the user's home. A typical test makes a
 * processor, prepares it for a channel count and a rate, changes it through one route and compares
 * the saved state, the reported latency or the effect's context before and after. The context
 * pointer tells a rebuild from a kept effect, and StateValues gives the normalised values in
 * parameter order. The host sees a latency only from the first prepare on, so tests that need one
 * prepare first.
 */
#include "plugin/PluginFixture.h"

#include "common/FailingAlloc.h"
#include "config/OvPresetChangeMgr.h"
#include "container/OvRestC.h"
#include "processor/PelParamIndex.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

using namespace plug;
using Set = juce::AudioChannelSet;

class PelProcessorTest : public PluginTest {};

/// The effect's context: the same pointer while the effect was not rebuilt.
const OvfxContext* Context(PelProcessor& p) {
    return p.getEffect()->ctx.get();
}

TEST_F(PelProcessorTest, AcceptsMonoAndStereoWithAsManyOutputsAsInputs) {
    struct Case {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::disabled(), Set::disabled(), false},
    };
    auto p = MakeProcessor();
    for (const Case& c : cases) {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p->isBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F(PelProcessorTest, PublishesTheElevenClickModuleParametersAndBypass) {
    // The order matters as much as the names: the index addresses both getParam and the saved
    // state, so moving an entry would hand values from existing states to other parameters.
    const char* const names[] = {"Pellago Enable", "Pellago mon",  "Click enable",    "Click thresh",
                                 "Click time",     "Crack enable", "Crack thresh",    "Onset bypass",
                                 "Onset thresh",   "Pellago gain", "Pellago mon gain"};
    auto p = MakeProcessor();
    ASSERT_EQ(p->getParameters().size(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(p->getParameters()[i]->getName(128), names[i]);
        EXPECT_TRUE(p->getParameters()[i]->isAutomatable());
    }
    ASSERT_NE(p->getBypassParameter(), nullptr);
    EXPECT_EQ(p->getBypassParameter()->getName(128), "Bypass");
    // Bypass is handed to the host apart from the list, so it takes no index and no place in the
    // eleven-value state.
    EXPECT_FALSE(p->getParameters().contains(p->getBypassParameter()));

    EXPECT_EQ(p->getName(), "Pellago 6");
    EXPECT_EQ(p->getAlternateDisplayNames(), juce::StringArray({"PEL6", "Pelgo6"}));
    EXPECT_EQ(p->getNumPrograms(), 1);
    EXPECT_EQ(p->getProgramName(0), "Default");
    EXPECT_FALSE(p->acceptsMidi());
    EXPECT_FALSE(p->producesMidi());
    EXPECT_EQ(p->getTailLengthSeconds(), 0.0);
}

/// A four-character code as the wrappers publish it, first character highest.
constexpr int FourCharCode(const char (&code)[5]) {
    // For "PEL6" the bytes 0x50, 0x45, 0x4C and 0x36 give 0x50454C36. The five-element array
    // includes the terminating zero, so a literal of another length does not compile.
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

// The AAX wrapper is built only with its vendor's SDK, so no AAX binary is
// loaded here: this checks what the shared code would hand it. The VST3's
// identity is checked through the built bundle.
TEST(PluginIdentityTest, TheAaxWrapperReceivesTheProductsIdentity) {
    EXPECT_STREQ(JUCE_STRINGIFY(JucePlugin_AAXIdentifier), "com.ovrane.PEL6");
    EXPECT_EQ(JucePlugin_AAXCategory, 128) << "the noise-reduction category";
    EXPECT_EQ(JucePlugin_AAXProductId, FourCharCode("PEL6"));
    EXPECT_EQ(JucePlugin_AAXManufacturerCode, FourCharCode("Ovrn"));
    EXPECT_STREQ(JucePlugin_Desc, "Pellago") << "the package's name";
    // JUCE packs major, minor and patch into one byte each, so 0x60400 is 6, 4 and 0.
    EXPECT_EQ(JucePlugin_VersionCode, 0x60400) << "the package's version";
    EXPECT_STREQ(JucePlugin_Name, "Pellago 6");
    EXPECT_STREQ(JucePlugin_Manufacturer, "Ovrane");
}

TEST_F(PelProcessorTest, StartsAtVinylCleanWhichIsEveryDefault) {
    // "Vinyl Clean" in plain values: on, no monitoring, clicks on at 6 dB and
    // 1 ms, crackle on at 24 dB, onsets guarded at 9 dB, both gains 0 dB.
    const float vinylClean[11] = {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0};
    auto p = MakeProcessor();
    for (int i = 0; i < 11; ++i) {
        OvParameter* param = p->getParam(i);
        EXPECT_EQ(p->getParamValue(i), vinylClean[i]) << param->getName(128);
        EXPECT_EQ(param->getDefaultValue(), param->toNormalised(vinylClean[i])) << param->getName(128);
    }
    EXPECT_EQ(p->getBypassParameter()->getValue(), 0.0f);
    EXPECT_EQ(p->getBypassParameter()->getDefaultValue(), 0.0f);
}

TEST_F(PelProcessorTest, AProcessorWhoseEffectCannotBeBuiltStaysInertAndLeavesNothingBehind) {
    const sig::Signal left = sig::Music(2000, 48000.0, 0.5, 1);
    const sig::Signal right = sig::Music(2000, 48000.0, 0.5, 2);
    // Each round makes a later allocation fail. If building took 5 allocations, rounds 1 to 5
    // would fail one each, and round 6 would find none left to fail, so the processor would be
    // complete and the loop would return.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        testmem::FailingAlloc heap(failAt);
        auto p = MakeProcessor();
        const bool failed = heap.Tried() >= failAt;
        if (!failed) {
            EXPECT_EQ(p->getParameters().size(), 11);
            return;
        }
        // A failure during the build leaves no parameters at all rather than some of them, and the
        // calls below have to work without an effect.
        EXPECT_TRUE(p->getParameters().isEmpty());
        EXPECT_EQ(p->getBypassParameter(), nullptr);
        Prepare(*p, 2, 44100.0);
        EXPECT_EQ(p->getLatencySamples(), 0);
        EXPECT_EQ(Play(*p, {left, right}), (std::vector<sig::Signal>{left, right}));
        EXPECT_TRUE(StateValues(*p).empty());
        // Destroyed by hand while heap is still counting, so blocks left over show up in Live().
        p.reset();
        EXPECT_EQ(heap.Live(), 0);
    }
}

TEST_F(PelProcessorTest, TheHostSeesNoLatencyUntilTheFirstPrepare) {
    auto p = MakeProcessor();
    EXPECT_EQ(p->getLatencySamples(), 0);
    Prepare(*p, 2, 48000.0);
    EXPECT_GT(p->getLatencySamples(), 0);
    EXPECT_EQ(p->getLatencySamples(), p->getEffect()->GetLatency());
}

struct ChangeCounter : juce::ChangeListener {
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST_F(PelProcessorTest, ANewRateRebuildsTheEffectAndKeepsTheValues) {
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    // These values are away from their defaults, so a rebuild that lost them and fell back would
    // show.
    p->setParamValue(kPelClickThresh, 12.0f);
    p->setParamValue(kPelCrackEnable, 0.0f);
    p->setParamValue(kPelGain, -3.0f);
    const std::vector<float> before = StateValues(*p);
    const int latencyAt48k = p->getLatencySamples();
    const OvfxContext* first = Context(*p);

    Prepare(*p, 2, 44100.0);
    EXPECT_NE(Context(*p), first);
    EXPECT_FLOAT_EQ(Context(*p)->sampleRate, 44100.0f);
    EXPECT_EQ(StateValues(*p), before);
    EXPECT_EQ(p->getParamValue(kPelClickThresh), 12.0f);
    EXPECT_EQ(p->getLatencySamples(), p->getEffect()->GetLatency());
    EXPECT_NE(p->getLatencySamples(), latencyAt48k);

    ChangeCounter listener;
    p->addChangeListener(&listener);
    const OvfxContext* second = Context(*p);
    p->prepareToPlay(44100.0, 512);
    // Change messages arrive through the message loop, so it has to run before the count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(Context(*p), second);
    EXPECT_EQ(listener.count, 1);
    p->removeChangeListener(&listener);
}

TEST_F(PelProcessorTest, BadPlayParametersChangeNothing) {
    struct Case {
        double rate;
        int block;
    };
    // NaN slips through a test such as rate <= 0, since that comparison is false for it. The last
    // case pairs a good new rate with a bad block size, so a rebuild begun before both are checked
    // would replace the context.
    const Case cases[] = {{0.0, 512}, {48000.0, 0}, {-44100.0, 512}, {std::nan(""), 512}, {96000.0, -1}};
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    const OvfxContext* ctx = Context(*p);
    const int latency = p->getLatencySamples();
    for (const Case& c : cases) {
        LogCapture log;
        p->prepareToPlay(c.rate, c.block);
        EXPECT_TRUE(log.contains("bad play parameters: samplesPerBlock")) << c.rate << " " << c.block;
        EXPECT_EQ(Context(*p), ctx);
        EXPECT_EQ(p->getLatencySamples(), latency);
    }
}

TEST_F(PelProcessorTest, ARefusedFormatKeepsTheEffectAndOtherChannelCountsPassUntouched) {
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    const OvfxContext* ctx = Context(*p);
    const int latency = p->getLatencySamples();
    {
        LogCapture log;
        // Mono itself is accepted at 44100, so the rate is what gets refused. The processor is now
        // fed one channel while the kept effect is still the stereo one.
        Prepare(*p, 1, 384000.0);
        EXPECT_TRUE(log.contains("context not supported after InitContext!"));
    }
    EXPECT_EQ(Context(*p), ctx);
    EXPECT_EQ(p->getLatencySamples(), latency);

    // The stereo effect must not read a second channel that is not there.
    sig::Signal in = sig::Music(20000, 384000.0, 0.5, 3);
    // Clicks give the effect something to remove, so output equal to the input, without even the
    // reported delay, shows that it was not run.
    sig::AddClicks(in, {5000, 12000}, 0.8f);
    const std::vector<sig::Signal> out = Play(*p, {in});
    EXPECT_EQ(out[0], in);
}

struct DelayCase {
    int channels;
    double rate;
    bool bypassed;
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.channels << " channels at " << c.rate << " Hz" << (c.bypassed ? ", bypassed" : "");
}

class TrueDelayTest : public PluginTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(TrueDelayTest, AudioArrivesExactlyAtTheReportedLatency) {
    const DelayCase c = GetParam();
    auto p = MakeProcessor();
    Prepare(*p, c.channels, c.rate);
    // This sets the bypass parameter, which turns the module off; it does not send blocks as
    // bypassed. The audio has to keep the reported delay in this state too.
    if (c.bypassed) {
        p->getBypassParameter()->setValue(1.0f);
    }
    const auto length = static_cast<size_t>(c.rate);
    std::vector<sig::Signal> in;
    for (int ch = 0; ch < c.channels; ++ch) {
        // A sweep has one clear best lag, whereas a steady tone matches again after each period.
        // The start frequency differs by channel, 100 and 150 Hz, so the channels do not carry the
        // same signal.
        in.push_back(sig::Chirp(length, 100.0 + 50.0 * ch, 8000.0, c.rate, 0.5));
    }
    const std::vector<sig::Signal> out = Play(*p, in, 480);
    const auto latency = static_cast<size_t>(p->getLatencySamples());
    EXPECT_GT(latency, 0u);
    for (int ch = 0; ch < c.channels; ++ch) {
        double correlation = 0.0;
        // The search goes up to four times the latency, so audio that arrives somewhat late is
        // found at its true lag instead of being missed.
        EXPECT_EQ(sig::BestLag(in[ch], out[ch], 4 * latency, &correlation), latency) << "channel " << ch;
        EXPECT_GT(correlation, 0.99);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TrueDelayTest,
                         ::testing::Values(DelayCase{1, 44100.0, false}, DelayCase{2, 48000.0, false},
                                           DelayCase{2, 96000.0, false}, DelayCase{1, 44100.0, true},
                                           DelayCase{2, 48000.0, true}, DelayCase{2, 96000.0, true}),
                         [](const ::testing::TestParamInfo<DelayCase>& param) {
                             const DelayCase& c = param.param;
                             // The rate goes through int because std::to_string of a double would
                             // put a decimal point in the name, which GoogleTest does not accept.
                             // The results read Mono44100 or Stereo96000Bypassed.
                             return std::string(c.channels == 1 ? "Mono" : "Stereo") +
                                    std::to_string(static_cast<int>(c.rate)) + (c.bypassed ? "Bypassed" : "");
                         });

TEST_F(PelProcessorTest, BypassedBlocksAreProcessedLikeAnyOther) {
    auto plain = MakeProcessor();
    auto bypassed = MakeProcessor();
    Prepare(*plain, 2, 48000.0);
    Prepare(*bypassed, 2, 48000.0);
    sig::Signal left = sig::Music(48000, 48000.0, 0.5, 1);
    sig::Signal right = sig::Music(48000, 48000.0, 0.5, 2);
    // With clicks and crackle in the input, blocks that were merely passed on or delayed would
    // differ from the repaired ones.
    sig::AddClicks(left, {7000, 30000}, 0.9f);
    sig::AddCrackle(right, 10000, 4000, 0.3f, 5);
    EXPECT_EQ(Play(*plain, {left, right}, 512, false), Play(*bypassed, {left, right}, 512, true));
}

TEST_F(PelProcessorTest, TheStateIsTheElevenNormalisedValuesLittleEndian) {
    auto p = MakeProcessor();
    p->setParamValue(kPelClickTime, 3.5f);
    juce::MemoryBlock state;
    p->getStateInformation(state);
    ASSERT_EQ(state.getSize(), 44u);
    const std::vector<float> values = StateValues(*p);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(values[static_cast<size_t>(i)], p->getParameters()[i]->getValue());
    }

    auto other = MakeProcessor();
    other->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(StateValues(*other), values);
    EXPECT_FLOAT_EQ(other->getParamValue(kPelClickTime), 3.5f);
}

TEST_F(PelProcessorTest, AShortStateIsIgnoredAndALongOneReadsItsFirstElevenValues) {
    auto p = MakeProcessor();
    const std::vector<float> before = StateValues(*p);
    std::vector<float> changed = before;
    changed[kPelClickThresh] = 1.0f;
    changed[kPelOnsetBypass] = 1.0f;

    // One value short, at 10 floats or 40 bytes, the whole state is dropped: even the changed
    // threshold near its start must not get through.
    const juce::MemoryBlock shortState = StateOf({changed.begin(), changed.end() - 1});
    p->setStateInformation(shortState.getData(), static_cast<int>(shortState.getSize()));
    EXPECT_EQ(StateValues(*p), before);

    std::vector<float> longer = changed;
    longer.push_back(0.25f);
    const juce::MemoryBlock longState = StateOf(longer);
    p->setStateInformation(longState.getData(), static_cast<int>(longState.getSize()));
    EXPECT_EQ(StateValues(*p), changed);
}

TEST_F(PelProcessorTest, AValueInTheStateThatIsNotANumberLeavesItsParameter) {
    auto p = MakeProcessor();
    p->setParamValue(kPelClickThresh, 12.0f);
    std::vector<float> state = StateValues(*p);
    const std::vector<float> before = state;
    // Values that are not finite are skipped one by one, not clamped: infinity held at 1 would
    // move the crackle threshold to its maximum. The change to kPelMon shows that the rest of the
    // state is still applied.
    state[kPelClickThresh] = std::numeric_limits<float>::quiet_NaN();
    state[kPelCrackThresh] = std::numeric_limits<float>::infinity();
    state[kPelGain] = -std::numeric_limits<float>::infinity();
    state[kPelMon] = 1.0f;
    const juce::MemoryBlock chunk = StateOf(state);
    p->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));

    std::vector<float> expected = before;
    expected[kPelMon] = 1.0f;
    EXPECT_EQ(StateValues(*p), expected);
    EXPECT_EQ(p->getParamValue(kPelClickThresh), 12.0f);
}

TEST_F(PelProcessorTest, RestoringAStateThatSwitchesAStageTellsTheHostTheNewLatency) {
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    const int withCrackle = p->getLatencySamples();
    std::vector<float> state = StateValues(*p);
    state[kPelCrackEnable] = 0.0f;
    const juce::MemoryBlock chunk = StateOf(state);
    p->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    // Restoring a state reports the latency at once, without a new prepare, unlike a host's
    // setValue on one parameter.
    EXPECT_NE(p->getLatencySamples(), withCrackle);
    EXPECT_EQ(p->getLatencySamples(), p->getEffect()->GetLatency());
}

/// Looks at the processor from another thread while its effect is rebuilt,
/// as a host's state save or the editor's timer may.
class RebuildWatcher : public PelProcessor {
public:
    void postCreateEffect() override {
        // The flag is off for the first build, so the thread runs only in the rebuild under test.
        if (!watching) {
            return;
        }
        // The rebuild waits here until the reads end, so they take place while it is under way. A
        // read that needed a lock held by the rebuilding thread would hang at the join.
        std::thread other([this] {
            stateSeen = plug::StateValues(*this);
            thresholdSeen = getParamNormalized(3);
            int capacity = 16;
            ClickEvent events[16];
            getClickEvents(0, events, &capacity);
            eventsSeen = capacity;
            dispatch(kRestOpOutputMeter, 0, 0, &meterSeen, nullptr);
        });
        other.join();
    }
    bool watching = false;
    std::vector<float> stateSeen;
    float thresholdSeen = -1.0f;
    int eventsSeen = -1;
    // These are marker values: a meter call that gives nothing leaves 3 in fresh, which the test
    // looks for, just as -1 above stands for a read that did not run.
    OvRestLevels meterSeen{1.0f, 2.0f, 3};
};

TEST_F(PelProcessorTest, ARebuildShowsOtherThreadsTheValuesItCarries) {
    auto p = MakeProcessorOf<RebuildWatcher>();
    Prepare(*p, 2, 48000.0);
    p->setParamValue(kPelClickThresh, 15.0f);
    Play(*p, {sig::Music(4800, 48000.0, 0.5, 1), sig::Music(4800, 48000.0, 0.5, 2)});
    const std::vector<float> before = StateValues(*p);

    p->watching = true;
    Prepare(*p, 2, 96000.0);
    EXPECT_EQ(p->stateSeen, before);
    EXPECT_EQ(p->thresholdSeen, before[kPelClickThresh]);
    EXPECT_EQ(p->eventsSeen, 0);
    EXPECT_EQ(p->meterSeen.fresh, 3) << "the meter was read from the effect being built";
    EXPECT_EQ(StateValues(*p), before);
}

TEST_F(PelProcessorTest, TheAudioThreadAndTheEditorsReadsNeverWaitForTheProcessingLock) {
    auto p = MakeProcessor();
    Prepare(*p, 2, 48000.0);
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        // A JUCE critical section is re-entrant, so another thread has to hold it for the test's
        // own thread to be blocked.
        const juce::ScopedLock lock(p->getProcessingLock());
        held = true;
        // The five-second limit turns a read that waits for the lock into a failed time check
        // below instead of a deadlock.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Timing starts once the lock is known to be held; otherwise the reads could finish before it
    // was taken.
    while (!held) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    Play(*p, {sig::Music(4800, 48000.0, 0.5, 1), sig::Music(4800, 48000.0, 0.5, 2)});
    for (int i = 0; i < 11; ++i) {
        p->getParamNormalized(i);
    }
    StateValues(*p);
    int capacity = 16;
    ClickEvent events[16];
    p->getClickEvents(1, events, &capacity);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Lets the holder go before the join, which would otherwise last until the five seconds are
    // over.
    done = true;
    holder.join();
    EXPECT_LT(elapsed, std::chrono::seconds(1));
}

TEST_F(PelProcessorTest, ThePreferencesAreOpenedWithoutTouchingTheirFile) {
    const juce::File prefsPath = home.getChildFile(".config/Ovrane/Pellago 6/Pellago 6 Prefs.xml");
    {
        auto p = MakeProcessor();
        EXPECT_FALSE(prefsPath.exists());
        p->setClickHorizAxis(2);
        ASSERT_TRUE(p->getPrefs()->saveIfNeeded());
    }
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(prefsPath);
    ASSERT_NE(xml, nullptr);
    // The first processor is gone by now, so the 2 comes from the file, while the vertical axis
    // was not set and reads 0.
    auto again = MakeProcessor();
    EXPECT_EQ(again->getClickHorizAxis(), 2);
    EXPECT_EQ(again->getClickVertAxis(), 0);
}

TEST_F(PelProcessorTest, TheLogAndThePreferencesOpenUnderAUserNameOutsideAscii) {
    // juce::String expects plain ASCII from a char literal, so UTF-8 text has to go through
    // fromUTF8.
    useHome(root.getChildFile(juce::String::fromUTF8("Zoë Øster-Łukasz 日本")));
    // Written before the processor is made, so that its log starts at this level. "level 3" in the
    // log shows that the preferences in this folder were read, and ClickVertAxis in the file shows
    // that they were written.
    writePrefs({{"LogLevel", "3"}});
    {
        auto p = MakeProcessor();
        p->setClickVertAxis(1);
        EXPECT_TRUE(p->getPrefs()->saveIfNeeded());
    }
    const juce::File folder = home.getChildFile(".config/Ovrane/Pellago 6");
    EXPECT_TRUE(
        folder.getChildFile("Pellago 6 log.txt").loadFileAsString().contains("Log started at level 3"));
    EXPECT_TRUE(folder.getChildFile("Pellago 6 Prefs.xml").loadFileAsString().contains("ClickVertAxis"));
}

} // namespace
