// The plug-in as a host sees it: the built bundle, loaded through its VST3
// factory, with nothing linked from its code.

#include "host/PluginRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string_view>

namespace {

constexpr size_t kNumPublished = 11; ///< parameters in the state chunk; "Bypass" follows them
// Eleven floats of four bytes make 44 bytes.
constexpr size_t kChunkBytes = 4 * kNumPublished;
// 648 samples at 48 kHz are 13.5 ms; the same time at 44.1 kHz would be 595.35 samples, which fits
// the 595 below.
constexpr int kLatencyAt48k = 648; ///< click and crackle look-ahead with the first factory preset
constexpr int kLatencyAt44k1 = 595;
constexpr size_t kSwitchFadeSamples = 480; ///< 10 ms at 48 kHz, more than at 44.1 kHz

/// A published parameter as the host lists it, at the first factory preset.
struct ParamCase {
    const char* name;
    float startValue; ///< normalised
    const char* text; ///< its value text, without unit
    const char* label;
};

// Linear ranges: thresholds 4..20, 18..40 and 4..40 dB, time 0.5..10 ms,
// gains -12..12 dB.
const ParamCase kParams[] = {
    {"Pellago Enable", 1.0f, "On", ""},
    {"Pellago mon", 0.0f, "Off", ""},
    {"Click enable", 1.0f, "On", ""},
    {"Click thresh", 2.0f / 16.0f, "6.0", "dB"},
    {"Click time", 0.5f / 9.5f, "1", "ms"},
    {"Crack enable", 1.0f, "On", ""},
    {"Crack thresh", 6.0f / 22.0f, "24.0", "dB"},
    {"Onset bypass", 0.0f, "Off", ""},
    {"Onset thresh", 5.0f / 36.0f, "9.0", "dB"},
    {"Pellago gain", 0.5f, "0.0", "dB"},
    {"Pellago mon gain", 0.5f, "0.0", "dB"},
    {"Bypass", 0.0f, "Off", ""},
};

// A sweep lines up with a delayed copy of itself at one clear offset, so the delay found by
// correlation is unambiguous.
sig::Signal TestChirp(size_t n, double sampleRate) {
    return sig::Chirp(n, 50.0, 8000.0, sampleRate, 0.3);
}

rig::Channels Stereo(const sig::Signal& s) {
    return {s, s};
}

TEST(BuiltPlugin, CarriesItsIdentity) {
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, rig::Bundle().getFullPathName());
    // Exactly one description is required, both because the bundle should hold a single plug-in
    // and because the first entry is read next.
    ASSERT_EQ(found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ(d.name, "Pellago 6");
    EXPECT_EQ(d.manufacturerName, "Ovrane");
    EXPECT_EQ(d.category, "Fx|Restoration");
    EXPECT_EQ(d.version, "6.04");
    EXPECT_FALSE(d.isInstrument);
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Pellago 6");
    EXPECT_FALSE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_EQ(plugin->getTailLengthSeconds(), 0.0);
}

TEST(BuiltPlugin, PublishesElevenParametersAndBypassAtTheFirstFactoryPreset) {
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    const auto& params = plugin->getParameters();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(static_cast<size_t>(params.size()), std::size(kParams));
    for (size_t i = 0; i < std::size(kParams); ++i) {
        const auto& want = kParams[i];
        auto* param = params[static_cast<int>(i)];
        SCOPED_TRACE(want.name);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(param);
        ASSERT_NE(hosted, nullptr);
        // The identifier is the position in the list written as a decimal number, so reordering
        // the parameters would change the identifiers that hosts see.
        EXPECT_EQ(hosted->getParameterID(), juce::String(i));
        EXPECT_EQ(param->getName(1024), want.name);
        EXPECT_NEAR(param->getValue(), want.startValue, 1e-6);
        EXPECT_NEAR(param->getDefaultValue(), want.startValue, 1e-6);
        EXPECT_EQ(param->getText(param->getValue(), 128), juce::String(want.text));
        EXPECT_EQ(param->getLabel(), juce::String(want.label));
        EXPECT_TRUE(param->isAutomatable());
        // In the table above, a parameter without a unit is a switch. That one fact decides
        // whether two steps or the framework's default step count is expected.
        const bool isSwitch = want.label[0] == '\0';
        EXPECT_EQ(param->isDiscrete(), isSwitch);
        EXPECT_EQ(param->getNumSteps(), isSwitch ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps());
    }
    // Bypass follows the eleven published parameters, so its index equals their number.
    EXPECT_EQ(plugin->getBypassParameter(), params[static_cast<int>(kNumPublished)]);
}

TEST(BuiltPlugin, ReadsTypedValuesWithEachParametersOwnRules) {
    const struct {
        const char* name;
        const char* typed;
        float value; ///< normalised
    } cases[] = {
        {"Click thresh", "12", 0.5f},
        {"Click thresh", "abc 12", 0.5f},       // leading letters skipped
        {"Click thresh", "loud", 0.0f},         // no number: the minimum
        {"Click thresh", "99", 1.0f},           // clamped
        {"Click time", "0.001 s", 0.5f / 9.5f}, // seconds
        {"Click time", "10", 1.0f},
        {"Crack thresh", "29", 0.5f},
        {"Pellago gain", "-6", 0.25f},
        {"Pellago Enable", "on", 1.0f},
        {"Pellago Enable", "1", 0.0f}, // only the word switches on
        {"Onset bypass", "ON", 1.0f},
    };
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.typed);
        // The expected values follow from the ranges: 12 dB on 4..20 is (12 - 4) / 16 = 0.5, 29 dB
        // on 18..40 is 11 / 22 = 0.5, and -6 dB on -12..12 is 6 / 24 = 0.25. Converting a text
        // does not set the parameter, so the cases can share one instance.
        EXPECT_NEAR(rig::Param(*plugin, c.name).getValueForText(c.typed), c.value, 1e-6);
    }
}

TEST(BuiltPlugin, ShowsValueTextsInTheParametersUnits) {
    const struct {
        const char* name;
        float value; ///< normalised
        const char* text;
    } cases[] = {
        {"Click thresh", 1.0f, "20.0"},  {"Click time", 1.5f / 9.5f, "2"}, {"Crack thresh", 0.0f, "18.0"},
        {"Pellago gain", 0.0f, "-12.0"}, {"Pellago Enable", 0.0f, "Off"},  {"Pellago mon", 1.0f, "On"},
        {"Bypass", 1.0f, "On"},
    };
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The normalised value is mapped back to its range before it is formatted: 1.5 / 9.5 on
        // the time range is 0.5 + 1.5 = 2 ms, shown without decimals, while the dB values keep
        // one.
        EXPECT_EQ(rig::Param(*plugin, c.name).getText(c.value, 128), juce::String(c.text));
    }
}

// The state chunk has no slot for the bypass, so the test watches slot 0, the enable. Both
// directions are tried, because a bypass that could only switch off would pass the first half
// alone.
TEST(BuiltPlugin, BypassIsTheEnableInverted) {
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    auto& bypass = rig::Param(*plugin, "Bypass");
    bypass.setValue(1.0f);
    HostedPluginFlushParams(*plugin);
    // The change has to be flushed and settled before the state is read, or the chunk could still
    // hold the old enable.
    HostedPluginSettle();
    EXPECT_EQ(rig::ChunkValue(rig::ComponentState(*plugin), 0), 0.0f) << "Pellago Enable";
    bypass.setValue(0.0f);
    HostedPluginFlushParams(*plugin);
    HostedPluginSettle();
    EXPECT_EQ(rig::ChunkValue(rig::ComponentState(*plugin), 0), 1.0f) << "Pellago Enable";
}

TEST(BuiltPlugin, StateIsElevenLittleEndianFloatsOfTheNormalisedValues) {
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    rig::Param(*plugin, "Click thresh").setValue(0.75f);
    rig::Param(*plugin, "Crack enable").setValue(0.0f);
    HostedPluginFlushParams(*plugin);
    const auto chunk = rig::ComponentState(*plugin);
    // The framework's wrapper appends a trailer of its own, which ends in its name.
    ASSERT_GE(chunk.getSize(), kChunkBytes);
    constexpr std::string_view kTrailerEnd = "JUCEPrivateData";
    const std::string_view bytes(static_cast<const char*>(chunk.getData()), chunk.getSize());
    // Anything beyond the 44 bytes is accepted only if it ends in the wrapper's name, and the
    // length check keeps that name from overlapping the values.
    const bool trailed = bytes.size() >= kChunkBytes + kTrailerEnd.size() && bytes.ends_with(kTrailerEnd);
    EXPECT_TRUE(bytes.size() == kChunkBytes || trailed);
    for (size_t i = 0; i < kNumPublished; ++i) {
        // Slots 3 and 5 are the two parameters changed above; the other slots must still hold
        // their start values.
        const float want = i == 3 ? 0.75f : i == 5 ? 0.0f : kParams[i].startValue;
        EXPECT_NEAR(rig::ChunkValue(chunk, i), want, 1e-6) << kParams[i].name;
    }
}

TEST(BuiltPlugin, RestoresItsStateInANewInstance) {
    // These are multiples of one eighth, which a float holds exactly, so a round trip has no
    // rounding to hide behind.
    float values[kNumPublished] = {1.0f, 0.0f, 1.0f, 0.25f, 0.5f, 0.0f, 0.75f, 1.0f, 0.125f, 0.375f, 0.625f};
    unsigned char chunk[kChunkBytes];
    std::memcpy(chunk, values, sizeof chunk); // the test machine is little-endian, as the chunk is
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    rig::SetComponentState(*plugin, chunk, sizeof chunk);
    const auto saved = rig::ComponentState(*plugin);
    auto other = rig::Load();
    ASSERT_NE(other, nullptr);
    // The saved chunk goes in at its full size, including a trailer if there is one, just as a
    // host would return it. It is the only way the values can reach the second instance.
    rig::SetComponentState(*other, saved.getData(), saved.getSize());
    const auto restored = rig::ComponentState(*other);
    for (size_t i = 0; i < kNumPublished; ++i) {
        EXPECT_FLOAT_EQ(rig::ChunkValue(restored, i), values[i]) << kParams[i].name;
        // The host's view of the parameters has to follow the restored state too, not just the
        // chunk read back from the plug-in.
        EXPECT_FLOAT_EQ(other->getParameters()[static_cast<int>(i)]->getValue(), values[i])
            << kParams[i].name;
    }
}

TEST(BuiltPlugin, ANotANumberInTheStateLeavesThatParameterAsItWas) {
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    float values[kNumPublished];
    for (size_t i = 0; i < kNumPublished; ++i) {
        values[i] = kParams[i].startValue;
    }
    // The bad value sits in the middle of the chunk, and a valid change follows it in slot 6.
    // Together they show that one slot is skipped while reading goes on behind it.
    values[3] = std::nanf(""); // "Click thresh"
    values[6] = 1.0f;          // "Crack thresh"
    rig::SetComponentState(*plugin, values, sizeof values);
    const auto chunk = rig::ComponentState(*plugin);
    EXPECT_NEAR(rig::ChunkValue(chunk, 3), kParams[3].startValue, 1e-6);
    EXPECT_EQ(rig::ChunkValue(chunk, 6), 1.0f);
}

/// A session restored with a stage switched off plays in time: the host
/// hears of the shorter latency at once, not at the next prepare.
TEST(BuiltPlugin, RestoringAStateThatSwitchesAStageReportsItsLatency) {
    auto plugin = rig::Load(2, 48000.0);
    ASSERT_NE(plugin, nullptr);
    // The shorter latency is judged against this starting value, so the test stops if the plug-in
    // does not begin with both stages on.
    ASSERT_EQ(plugin->getLatencySamples(), kLatencyAt48k);
    float values[kNumPublished];
    for (size_t i = 0; i < kNumPublished; ++i) {
        values[i] = kParams[i].startValue;
    }
    values[5] = 0.0f; // "Crack enable"
    rig::SetComponentState(*plugin, values, sizeof values);
    // The new latency is read after settling and with no new prepare, which would otherwise
    // refresh it and hide a lost notification.
    HostedPluginSettle();
    const int withoutCrackle = plugin->getLatencySamples();
    EXPECT_LT(withoutCrackle, kLatencyAt48k);
    const auto chirp = TestChirp(24000, 48000.0);
    const auto out = rig::Run(*plugin, Stereo(chirp));
    // The reported number has to match the delay measured in the audio. The search reaches 2000
    // samples, well past the longest latency expected here.
    EXPECT_EQ(sig::BestLag(chirp, out[0], 2000), static_cast<size_t>(withoutCrackle));
}

TEST(BuiltPlugin, IgnoresAStateShorterThanElevenValues) {
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    // Ten floats are 40 bytes, four short of a full chunk. Zeros would be noticed if any were
    // taken, because several start values, such as the enable in slot 0, are not 0.
    const float zeros[kNumPublished - 1] = {};
    rig::SetComponentState(*plugin, zeros, sizeof zeros);
    const auto chunk = rig::ComponentState(*plugin);
    for (size_t i = 0; i < kNumPublished; ++i) {
        EXPECT_NEAR(rig::ChunkValue(chunk, i), kParams[i].startValue, 1e-6) << kParams[i].name;
    }
}

TEST(BuiltPlugin, TakesMonoAndStereoWithAsManyOutputsAsInputs) {
    using Set = juce::AudioChannelSet;
    const struct {
        Set in, out;
        bool accepted;
    } cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::createLCR(), Set::createLCR(), false},
    };
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE((c.in.getDescription() + " to " + c.out.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        // A layout may be changed only while the plug-in is not prepared, so its resources are
        // released before each attempt.
        plugin->releaseResources();
        EXPECT_EQ(plugin->setBusesLayout(layout), c.accepted);
    }
}

TEST(BuiltPlugin, AChangeOfRateKeepsTheValuesAndReportsTheNewLatency) {
    auto plugin = rig::Load(2, 48000.0);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getLatencySamples(), kLatencyAt48k);
    rig::Param(*plugin, "Click thresh").setValue(0.75f);
    rig::Param(*plugin, "Pellago gain").setValue(0.25f);
    HostedPluginFlushParams(*plugin);
    const auto before = rig::ComponentState(*plugin);
    juce::String error;
    // Preparing the same instance at another rate has to rebuild whatever depends on the rate
    // without going back to the preset.
    ASSERT_TRUE(HostedPluginPrepare(*plugin, 2, 44100.0, 512, error));
    EXPECT_EQ(plugin->getLatencySamples(), kLatencyAt44k1);
    const auto after = rig::ComponentState(*plugin);
    for (size_t i = 0; i < kNumPublished; ++i) {
        // The comparison is exact: the values must be carried over as they are, not converted to
        // units and back with a rounding error.
        EXPECT_EQ(rig::ChunkValue(after, i), rig::ChunkValue(before, i)) << kParams[i].name;
    }
}

TEST(BuiltPlugin, SwitchingAStageOffShortensTheLatencyAtTheNextPrepare) {
    auto plugin = rig::Load(2, 48000.0);
    ASSERT_NE(plugin, nullptr);
    rig::Param(*plugin, "Crack enable").setValue(0.0f);
    HostedPluginFlushParams(*plugin);
    juce::String error;
    ASSERT_TRUE(HostedPluginPrepare(*plugin, 2, 48000.0, 512, error));
    // The click stage is still on and still needs its look-ahead, so the latency shrinks but does
    // not reach 0.
    EXPECT_GT(plugin->getLatencySamples(), 0);
    EXPECT_LT(plugin->getLatencySamples(), kLatencyAt48k);
}

/// The true delay of the output, in and out of bypass, at block sizes that do
/// and do not divide the plug-in's own control grid.
TEST(BuiltPlugin, TheTrueDelayIsTheReportedLatencyBypassedToo) {
    const struct {
        int numChannels;
        double sampleRate;
        size_t block;
        bool bypassed;
        int latency;
    } cases[] = {
        {2, 48000.0, 512, false, kLatencyAt48k}, {2, 48000.0, 512, true, kLatencyAt48k},
        {1, 48000.0, 97, true, kLatencyAt48k},   {2, 44100.0, 1000, true, kLatencyAt44k1},
        {1, 44100.0, 64, false, kLatencyAt44k1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numChannels << " ch, " << c.sampleRate << " Hz, blocks of "
                                        << c.block << (c.bypassed ? ", bypassed" : ""));
        // Each case gets a new instance prepared for its own block size, so no audio or bypass
        // state carries over from the case before.
        auto plugin = rig::Load(c.numChannels, c.sampleRate, static_cast<int>(c.block));
        ASSERT_NE(plugin, nullptr);
        ASSERT_EQ(plugin->getLatencySamples(), c.latency);
        rig::Param(*plugin, "Bypass").setValue(c.bypassed ? 1.0f : 0.0f);
        // Half a second of signal, 24000 samples at 48 kHz, leaves plenty to compare behind the
        // latency and the fade.
        const sig::Signal chirp = TestChirp(static_cast<size_t>(c.sampleRate / 2), c.sampleRate);
        const auto out = rig::Run(*plugin, rig::Channels(static_cast<size_t>(c.numChannels), chirp), c.block);
        EXPECT_EQ(plugin->getLatencySamples(), c.latency) << "bypass keeps the latency";
        for (const auto& channel : out) {
            double correlation = 0.0;
            EXPECT_EQ(sig::BestLag(chirp, channel, 2000, &correlation), static_cast<size_t>(c.latency));
            // The best lag alone could come from a badly altered signal, so the match itself has
            // to be close as well.
            EXPECT_GT(correlation, 0.99);
            if (c.bypassed) {
                // After the switch's fade the bypassed output is the input, delayed.
                const auto latency = static_cast<size_t>(c.latency);
                // At 48 kHz this is 648 + 960 = 1608, so output sample 1608 is compared with input
                // sample 960. Twice the fade length leaves a margin for the switch to finish.
                const size_t settled = latency + 2 * kSwitchFadeSamples;
                // The difference must be exactly 0: a bypassed channel is a pure delay, with no
                // gain or filter left in its path.
                EXPECT_EQ(sig::MaxAbsDiff(channel.data() + settled, chirp.data() + settled - latency,
                                          channel.size() - settled),
                          0.0);
            }
        }
    }
}

/// Hosts hand back whatever they stored; a damaged or foreign chunk must
/// leave the plug-in working, with every value in range.
TEST(BuiltPlugin, SurvivesMutatedStateChunks) {
    constexpr int kRounds = 300;
    const float specials[] = {std::nanf(""), INFINITY, -INFINITY, -1.0f, 2.0f, 1e30f, -1e-30f, 0.5f};
    // One instance lives through all the rounds, so damage left behind by one chunk can still show
    // up in a later one.
    auto plugin = rig::Load();
    ASSERT_NE(plugin, nullptr);
    const auto music = Stereo(sig::Music(1024, 48000.0, 0.5, 5));
    // The fixed seed repeats the same chunks on each run, so a round number in a failure message
    // can be reproduced by running the rounds up to it.
    std::mt19937 rng(77);
    for (int round = 0; round < kRounds; ++round) {
        // Lengths run from 0 to 67 bytes, which covers empty, cut-off, exact and overlong chunks
        // around the 44 bytes of a full one.
        std::vector<unsigned char> chunk(rng() % (kChunkBytes + 24));
        for (auto& byte : chunk) {
            byte = static_cast<unsigned char>(rng());
        }
        // About a third of the aligned floats are replaced by awkward values that random bytes
        // would seldom hit. The bound leaves a tail of fewer than four bytes random and keeps the
        // copy inside the chunk.
        for (size_t i = 0; i + 4 <= chunk.size(); i += 4) {
            if (rng() % 3 == 0) {
                std::memcpy(&chunk[i], &specials[rng() % std::size(specials)], 4);
            }
        }
        rig::SetComponentState(*plugin, chunk.data(), chunk.size());
        // Audio runs after each chunk, because a bad value may do no harm until the processing
        // uses it.
        const auto out = rig::Run(*plugin, music);
        for (const auto& channel : out) {
            ASSERT_TRUE(std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); }))
                << "round " << round;
            ASSERT_LT(sig::Peak(channel.data(), channel.size()), 4.0) << "round " << round;
        }
        for (auto* param : plugin->getParameters()) {
            // A NaN fails this comparison too, so the two checks also prove that the value is a
            // number.
            ASSERT_GE(param->getValue(), 0.0f) << param->getName(64) << ", round " << round;
            ASSERT_LE(param->getValue(), 1.0f) << param->getName(64) << ", round " << round;
        }
    }
}

} // namespace
