// "Bypass" and "Pellago Enable" are two host parameters over one value. When
// the host changes one, by automation, with its own controls or by restoring
// a state, the plug-in shows it the other anew: the controller holds the
// partner at once, and the process call that takes the change hands the host
// the partner's value through its output parameter changes, which the host
// shows and records nothing for. It never hears an edit for a change it made
// itself: a workstation records an edit as the user's move and plays it back
// to the processor in a later block, where it would undo newer automation.

#include "host/Workstation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

using namespace std::chrono_literals;
using Steinberg::Vst::ParamID;

/// Past several ticks of the plug-in's timers, and the block after any edit
/// that they might send.
constexpr auto kSettle = 150ms;
/// How long a busy machine may keep the plug-in's message thread from
/// showing the host what changed.
constexpr auto kPatience = 3s;
constexpr auto kLook = 10ms;
/// The partner's timer ticks every 20 ms; automation starts anywhere in a tick.
constexpr int kMaxPhaseMs = 25;
constexpr int kMaxGapMs = 45;
constexpr int kGapStepMs = 3;

/// The processor's value of parameter `id`, normalised, from its state: the
/// ids are the parameters' indexes.
float ValueInState(const rig::Workstation& host, ParamID id) {
    const juce::MemoryBlock state = host.State();
    float value = -1.0f;
    const size_t at = sizeof value * id;
    if (state.getSize() >= at + sizeof value) {
        std::memcpy(&value, static_cast<const char*>(state.getData()) + at, sizeof value); // little-endian
    }
    return value;
}

/// The processor's enable, normalised: the state's first value.
float EnableInState(const rig::Workstation& host) {
    return ValueInState(host, 0);
}

bool HoldThePair(const rig::Workstation& host, ParamID enableId, ParamID bypassId, double enable) {
    return EnableInState(host) == static_cast<float>(enable) && host.ControllerValue(enableId) == enable &&
           host.ControllerValue(bypassId) == 1.0 - enable && host.Shown(enableId) == enable &&
           host.Shown(bypassId) == 1.0 - enable;
}

/// Plays until the processor, its controller and what the host shows all
/// have the enable at `enable` and "Bypass" at its inverse, or for
/// kPatience, and then for kSettle more, in which an edit sent late would
/// reach the host and, in the next block, the processor; then expects it.
void ExpectThePair(rig::Workstation& host, ParamID enableId, ParamID bypassId, double enable) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!HoldThePair(host, enableId, bypassId, enable) && std::chrono::steady_clock::now() < deadline) {
        host.Play(kLook);
    }
    host.Play(kSettle);
    EXPECT_EQ(EnableInState(host), static_cast<float>(enable)) << "in the processor";
    EXPECT_EQ(host.ControllerValue(enableId), enable) << "in the controller";
    EXPECT_EQ(host.ControllerValue(bypassId), 1.0 - enable) << "in the controller";
    EXPECT_EQ(host.Shown(enableId), enable) << "in the host";
    EXPECT_EQ(host.Shown(bypassId), 1.0 - enable) << "in the host";
}

TEST(BypassPair, AutomationOfEitherSwitchEndsWhereItEndsAndIsNeverEchoedAsAnEdit) {
    rig::Workstation host;
    ASSERT_TRUE(host.Ok());
    const ParamID enable = host.Id("Pellago Enable");
    const ParamID bypass = host.Id("Bypass");
    const struct {
        const char* lane;
        ParamID id, partner;
        double away, back;
    } lanes[] = {{"Pellago Enable", enable, bypass, 0.0, 1.0}, {"Bypass", bypass, enable, 1.0, 0.0}};
    std::mt19937 random(6);
    std::uniform_int_distribution<int> phaseMs(0, kMaxPhaseMs);
    const int refreshesBefore = host.Refreshes();
    for (const auto& lane : lanes) {
        const int noticesBefore = host.Notices(lane.partner);
        {
            SCOPED_TRACE(testing::Message() << lane.lane << " to " << lane.away << " and held");
            const int editsBefore = host.Edits();
            host.Automate(lane.id, lane.away);
            ExpectThePair(host, enable, bypass, 0.0);
            host.Automate(lane.id, lane.back);
            ExpectThePair(host, enable, bypass, 1.0);
            EXPECT_EQ(host.Edits(), editsBefore) << "the host hears an edit of its own automation";
        }
        for (int gapMs = 0; gapMs <= kMaxGapMs; gapMs += kGapStepMs) {
            SCOPED_TRACE(testing::Message()
                         << lane.lane << " to " << lane.away << " and back after " << gapMs << " ms");
            const int editsBefore = host.Edits();
            host.Play(std::chrono::milliseconds(phaseMs(random)));
            host.Automate(lane.id, lane.away);
            host.Play(std::chrono::milliseconds(gapMs)); // at least the block of the first point
            host.Automate(lane.id, lane.back);
            ExpectThePair(host, enable, bypass, 1.0);
            EXPECT_EQ(host.Edits(), editsBefore) << "the host hears an edit of its own automation";
        }
        EXPECT_GT(host.Notices(lane.partner), noticesBefore) << "the host was never shown the partner anew";
    }
    EXPECT_EQ(host.Refreshes(), refreshesBefore) << "the host was asked to read every value again";
}

TEST(BypassPair, TheHostsOwnChangesShowThePartnerAnewAndAreNeverEchoedAsAnEdit) {
    rig::Workstation host;
    ASSERT_TRUE(host.Ok());
    const ParamID enable = host.Id("Pellago Enable");
    const ParamID bypass = host.Id("Bypass");
    const auto stateWithEnable = [&](float value) {
        juce::MemoryBlock state = host.State();
        std::memcpy(state.getData(), &value, sizeof value);
        return state;
    };
    const juce::MemoryBlock enabledState = stateWithEnable(1.0f);
    const juce::MemoryBlock bypassedState = stateWithEnable(0.0f);
    const struct {
        const char* path;
        std::function<void()> act;
        double enableAfter;
    } steps[] = {
        {"the host's bypass button", [&] { host.SetFromHost(bypass, 1.0); }, 0.0},
        {"the host's bypass button again", [&] { host.SetFromHost(bypass, 0.0); }, 1.0},
        {"the host's own control of the enable", [&] { host.SetFromHost(enable, 0.0); }, 0.0},
        {"the host's own control of the enable again", [&] { host.SetFromHost(enable, 1.0); }, 1.0},
        {"a restored state with the enable off", [&] { host.Restore(bypassedState); }, 0.0},
        {"a restored state with the enable on", [&] { host.Restore(enabledState); }, 1.0},
    };
    host.Play(kSettle);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        const int editsBefore = host.Edits();
        step.act();
        ExpectThePair(host, enable, bypass, step.enableAfter);
        EXPECT_EQ(host.Edits(), editsBefore) << "the host hears an edit of its own change";
    }
}

// A workstation that plays, in blocks short and long, and answers a request
// to read the values again by sending every controller value that differs
// from its own back to the processor. The host's own writes must never come
// back to it older, nor reach the processor older, whatever the pair does
// meanwhile; and nothing reaches it from another thread.

constexpr int kBlockSizes[] = {64, 512, 2048};
constexpr int kTrials = 8;

/// Runs `trial(host, block)` at each block size in a workstation that plays
/// and sends the values of a re-read back, once it has played a while.
template <typename Trial>
void AtEachBlockSize(Trial&& trial) {
    for (const int block : kBlockSizes) {
        SCOPED_TRACE(testing::Message() << block << "-sample blocks");
        rig::Workstation::Options options;
        options.block = block;
        options.playing = true;
        options.sendsRereadValuesBack = true;
        rig::Workstation host(options);
        ASSERT_TRUE(host.Ok());
        host.Play(kSettle);
        trial(host, block);
    }
}

TEST(BypassPair, AKnobTheHostSetsWhileThePairChangesIsNeverShownOlderNorSentBack) {
    AtEachBlockSize([](rig::Workstation& host, int block) {
        const ParamID enable = host.Id("Pellago Enable");
        const ParamID gain = host.Id("Pellago gain");
        std::mt19937 random(static_cast<unsigned>(block));
        std::uniform_int_distribution<int> phaseMs(0, kMaxPhaseMs);
        int olderShown = 0, olderPlayed = 0;
        for (int trial = 0; trial < kTrials; ++trial) {
            const double knob = 0.2 + 0.05 * trial;
            // The pair changes in one block; the host's knob follows within a
            // few blocks, while the controller still waits for it to be played.
            host.Automate(enable, trial % 2 == 0 ? 0.0 : 1.0);
            host.Play(std::chrono::milliseconds(phaseMs(random)));
            host.SetFromHost(gain, knob);
            host.Play(kSettle);
            olderShown += host.Shown(gain) != knob || host.ControllerValue(gain) != knob;
            // The state keeps the value as the record rounds it.
            olderPlayed += std::abs(ValueInState(host, gain) - static_cast<float>(knob)) > 1e-5f;
        }
        EXPECT_EQ(olderShown, 0) << "knob writes shown older, of " << kTrials;
        EXPECT_EQ(olderPlayed, 0) << "knob writes undone in the processor, of " << kTrials;
        EXPECT_EQ(host.SentBack(), 0) << "values sent back to the processor";
        EXPECT_EQ(host.Edits(), 0);
    });
}

TEST(BypassPair, TheHostsBypassTogglingWhilePlayingNeverFlipsBack) {
    constexpr int kToggles = 40;
    AtEachBlockSize([](rig::Workstation& host, int block) {
        const ParamID enable = host.Id("Pellago Enable");
        const ParamID bypass = host.Id("Bypass");
        std::mt19937 random(static_cast<unsigned>(block) + 1);
        std::uniform_int_distribution<int> waitMs(0, kMaxPhaseMs);
        int flipBacks = 0;
        for (int toggle = 0; toggle < kToggles; ++toggle) {
            const double bypassed = toggle % 2 == 0 ? 1.0 : 0.0;
            host.SetFromHost(bypass, bypassed);
            // What the host reads from the controller holds the pair at once.
            EXPECT_EQ(host.ControllerValue(enable), 1.0 - bypassed) << "toggle " << toggle;
            // A look just before the block that takes the write, and after it.
            host.AwaitNextBlock();
            flipBacks += host.Shown(bypass) != bypassed || host.ControllerValue(bypass) != bypassed;
            host.Play(std::chrono::milliseconds(waitMs(random)));
            flipBacks += host.Shown(bypass) != bypassed || host.ControllerValue(bypass) != bypassed;
        }
        EXPECT_EQ(flipBacks, 0) << "looks at the host's bypass that found it flipped back, of "
                                << 2 * kToggles;
        ExpectThePair(host, enable, bypass, 1.0);
        EXPECT_EQ(host.SentBack(), 0) << "values sent back to the processor";
        EXPECT_EQ(host.Edits(), 0);
    });
}

TEST(BypassPair, AHostWritingWithTheTransportStoppedIsCalledOnlyOnItsOwnThread) {
    rig::Workstation host;
    ASSERT_TRUE(host.Ok());
    const ParamID bypass = host.Id("Bypass");
    const ParamID gain = host.Id("Pellago gain");
    host.Play(kSettle);
    const int callsBefore = host.CallsFromOtherThreads();
    constexpr int kRounds = 20;
    constexpr int kWritesPerRound = 2000;
    int olderRead = 0;
    for (int round = 0; round < kRounds; ++round) {
        host.SetFromHost(bypass, round % 2 == 0 ? 1.0 : 0.0);
        for (int write = 0; write < kWritesPerRound; ++write) {
            const double knob = static_cast<double>(write % 100) / 100.0;
            host.SetFromHost(gain, knob);
            olderRead += host.ControllerValue(gain) != knob;
        }
        host.Play(kLook);
    }
    EXPECT_EQ(olderRead, 0) << "writes read back older, of " << kRounds * kWritesPerRound;
    EXPECT_EQ(host.CallsFromOtherThreads(), callsBefore) << "calls into the host from another thread";
}

TEST(BypassPair, TheHostsBypassWhileProcessingIsSuspendedHoldsThePairInTheController) {
    AtEachBlockSize([](rig::Workstation& host, int) {
        const ParamID enable = host.Id("Pellago Enable");
        const ParamID bypass = host.Id("Bypass");
        host.Suspend();
        host.SetFromHost(bypass, 1.0);
        EXPECT_EQ(host.ControllerValue(enable), 0.0);
        EXPECT_EQ(host.ControllerValue(bypass), 1.0);
        host.SetFromHost(bypass, 0.0);
        host.SetFromHost(bypass, 1.0);
        EXPECT_EQ(host.ControllerValue(enable), 0.0);
        EXPECT_EQ(host.ControllerValue(bypass), 1.0);
        host.Resume();
        ExpectThePair(host, enable, bypass, 0.0);
        EXPECT_EQ(host.SentBack(), 0);
        EXPECT_EQ(host.Edits(), 0);
    });
}

} // namespace
