// "Bypass" and "Pellago Enable" are two host parameters over one value. When
// the host changes one, by automation, with its own controls or by restoring
// a state, the plug-in shows it the other anew: the host reads the values
// again and records nothing. It never hears an edit for a change it made
// itself: a workstation records an edit as the user's move and plays it back
// to the processor in a later block, where it would undo newer automation.

#include "host/Workstation.h"

#include <gtest/gtest.h>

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

/// The processor's enable, normalised: the state's first value.
float EnableInState(const rig::Workstation& host) {
    const juce::MemoryBlock state = host.State();
    float enable = -1.0f;
    if (state.getSize() >= sizeof enable) {
        std::memcpy(&enable, state.getData(), sizeof enable); // little-endian, as the state is
    }
    return enable;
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
        ParamID id;
        double away, back;
    } lanes[] = {{"Pellago Enable", enable, 0.0, 1.0}, {"Bypass", bypass, 1.0, 0.0}};
    std::mt19937 random(6);
    std::uniform_int_distribution<int> phaseMs(0, kMaxPhaseMs);
    const int refreshesBefore = host.Refreshes();
    for (const auto& lane : lanes) {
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
    }
    EXPECT_GT(host.Refreshes(), refreshesBefore) << "the host was never shown the partner anew";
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

} // namespace
