// The editor as a user meets it: the built plug-in playing in real time with
// its editor in a window on the test display, driven by real mouse and key
// events through the display server, and checked through what the host sees.

#include "host/EditorPlaces.h"
#include "host/LiveSession.h"
#include "host/XInput.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace places;

constexpr int kNumFactoryPresets = 5;
constexpr int kEnableIndex = 0; ///< "Pellago Enable" among the host's parameters

juce::Point<int> Centre(const rig::LiveSession& session, const Area& a) {
    return session.OnScreen(a.Centre());
}

/// Opens the preset menu, as a user does with the keyboard after: the menu
/// opens on the press, and each Down moves one item on from the top.
xin::Input& OpenPresetMenu(xin::Input& input, const rig::LiveSession& session) {
    return input.Click(Centre(session, kPresetButton)).Wait(kPollMs);
}

// Items of the preset menu from the top: the factory and user submenus, then
// the commands. The keys pass over what cannot be chosen: an empty submenu,
// a disabled command.
constexpr int kSaveAsItem = 2;   ///< with no user presets yet
constexpr int kClicksPreset = 3; ///< in the factory submenu

class EditorInAWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xin::Available()) << "the test display has no test extension";
        ASSERT_TRUE(session.Ok());
        ASSERT_TRUE(session.plugin->hasEditor()) << "the plug-in has no editor of its own";
        session.StartAudio();
        session.OpenEditor();
        ASSERT_NE(session.window, nullptr);
        ASSERT_TRUE(session.window->HasPluginEditor());
    }

    rig::LiveSession session;
};

TEST_F(EditorInAWindow, ADraggedKnobAndATypedValueReachTheHost) {
    auto& thresh = rig::Param(*session.plugin, "Click thresh");
    const float before = thresh.getValue();
    const auto knob = Centre(session, kClickThreshKnob);
    xin::Input().Drag(knob, knob - juce::Point<int>(0, kKnobDragPixels)).Wait(kPollMs).Play();
    EXPECT_GT(thresh.getValue(), before) << "dragging up turns the knob up";
    EXPECT_GT(session.ears->Changes(kClickThreshIndex), 0);
    EXPECT_EQ(session.ears->GestureBegins(kClickThreshIndex), 1);
    EXPECT_EQ(session.ears->GestureEnds(kClickThreshIndex), 1);

    auto& time = rig::Param(*session.plugin, "Click time");
    // A double click selects the whole value, which the typing replaces.
    xin::Input().DoubleClick(Centre(session, kClickTimeText)).Type("5").Key(XK_Return).Wait(kPollMs).Play();
    EXPECT_EQ(time.getText(time.getValue(), 64), "5");
    EXPECT_GT(session.ears->Changes(kClickTimeIndex), 0);
}

TEST_F(EditorInAWindow, ChoosingClicksGivesTheHostTheLatencyOfClickRepairAlone) {
    ASSERT_NE(session.plugin->getLatencySamples(), kLatencyClicksAlone);
    // Into the factory submenu, which opens on its first preset, and down.
    xin::Input input;
    Down(OpenPresetMenu(input, session), 1).Key(XK_Right);
    Down(input, kClicksPreset).Key(XK_Return).Wait(kPollMs).Play();
    EXPECT_EQ(session.plugin->getLatencySamples(), kLatencyClicksAlone);
    EXPECT_EQ(rig::Param(*session.plugin, "Crack enable").getValue(), 0.0f);
}

TEST_F(EditorInAWindow, APresetSavedInOneInstanceAppearsInTheOther) {
    rig::LiveSession other;
    ASSERT_TRUE(other.Ok());
    other.OpenEditor({0, 400});

    // A setting of our own, saved as a user preset.
    const auto knob = Centre(session, kClickThreshKnob);
    xin::Input().Drag(knob, knob - juce::Point<int>(0, kKnobDragPixels)).Play();
    const float saved = rig::Param(*session.plugin, "Click thresh").getValue();
    xin::Input input;
    Down(OpenPresetMenu(input, session), kSaveAsItem).Key(XK_Return).UntilKeysIn("Save As");
    input.Type("Mine").Key(XK_Return).Wait(kPollMs).Play();

    // The other editor, open all the while, steps past the factory presets
    // to the new one.
    const auto& theirs = rig::Param(*other.plugin, "Click thresh");
    ASSERT_NE(theirs.getValue(), saved);
    xin::Input next;
    for (int i = 0; i < kNumFactoryPresets; ++i) {
        next.Click(Centre(other, kNextButton));
    }
    next.Wait(kPollMs).Play();
    // The presets file keeps values as text, to a few places.
    EXPECT_NEAR(theirs.getValue(), saved, 1e-4);
}

/// "Bypass" and "Pellago Enable" are two host parameters over one value:
/// whichever way the value changes, the host ends up showing each as the
/// other inverted, so that its own bypass button tells the truth. It reads
/// them from the plug-in's controller and from what the plug-in's process
/// calls hand back, so both hold them so too. A change that the host made
/// itself comes back to it as nothing but values to show: never as an edit,
/// which it would record and play back.
TEST_F(EditorInAWindow, TheHostSeesBypassAsTheEnableInvertedWhicheverWayItChanges) {
    auto& plugin = *session.plugin;
    auto& enable = rig::Param(plugin, "Pellago Enable");
    auto& bypass = rig::Param(plugin, "Bypass");
    const auto click = [&](const Area& a) { xin::Input().Click(Centre(session, a)).Wait(kPollMs).Play(); };
    const auto restoreWithEnable = [&](float value) {
        auto chunk = rig::ComponentState(plugin);
        std::memcpy(chunk.getData(), &value, sizeof value); // little-endian, as the chunk is
        rig::SetComponentState(plugin, chunk.getData(), chunk.getSize());
    };
    const auto knob = Centre(session, kClickThreshKnob);
    constexpr bool kHostsOwn = true;
    const struct {
        const char* path;
        std::function<void()> act;
        float enableAfter;
        bool hostsOwn = false;
    } steps[] = {
        {"the tool bar's bypass button", [&] { click(kBypassButton); }, 0.0f},
        {"set B", [&] { click(kSetBButton); }, 1.0f},
        {"set A", [&] { click(kSetAButton); }, 0.0f},
        {"the next preset", [&] { click(kNextButton); }, 1.0f},
        // The knob's turn keeps the set before it, with the enable on, for undo.
        {"the bypass button after a knob's turn",
         [&] {
             xin::Input().Drag(knob, knob - juce::Point<int>(0, kKnobDragPixels)).Play();
             click(kBypassButton);
         },
         0.0f},
        {"undo", [&] { click(kUndoButton); }, 1.0f},
        {"host automation of the enable", [&] { enable.setValue(0.0f); }, 0.0f, kHostsOwn},
        {"the host's bypass", [&] { bypass.setValue(0.0f); }, 1.0f, kHostsOwn},
        {"a restored state", [&] { restoreWithEnable(0.0f); }, 0.0f, kHostsOwn},
        {"a restored state again", [&] { restoreWithEnable(1.0f); }, 1.0f, kHostsOwn},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.path);
        const size_t heardBefore = session.ears->Log().size();
        step.act();
        xin::Settle(kPollMs);
        EXPECT_EQ(enable.getValue(), step.enableAfter);
        EXPECT_EQ(bypass.getValue(), 1.0f - step.enableAfter);
        if (step.hostsOwn) {
            const auto& log = session.ears->Log();
            for (size_t i = heardBefore; i < log.size(); ++i) {
                EXPECT_EQ(log[i].kind, rig::HostEars::Heard::reread)
                    << "the host hears an edit of its own change: " << testing::PrintToString(log[i]);
            }
        }
    }
}

/// The user touched the tool bar's bypass: the host records that one edit,
/// a gesture on the enable with nothing else inside it or after it, and is
/// shown "Bypass" by the next process call, as a value it records nothing for.
TEST_F(EditorInAWindow, TheBypassButtonIsOneGestureOnTheEnableAndThenTheBypassShown) {
    xin::Input().Click(Centre(session, kBypassButton)).Wait(kPollMs).Play();
    using Heard = rig::HostEars::Heard;
    const std::vector<Heard> want = {
        {Heard::begin, kEnableIndex},
        {Heard::change, kEnableIndex},
        {Heard::end, kEnableIndex},
    };
    EXPECT_EQ(session.ears->Log(), want);
    EXPECT_EQ(rig::Param(*session.plugin, "Bypass").getValue(), 1.0f);
}

TEST_F(EditorInAWindow, OpensAndClosesCleanlyWhileAudioRunsAndTheRateChanges) {
    constexpr double kRates[] = {44100.0, 96000.0, 48000.0, 88200.0};
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        session.CloseEditor();
        if (round % 3 == 2) {
            session.ChangeRate(kRates[(round / 3) % std::size(kRates)]);
        }
        session.OpenEditor();
        ASSERT_TRUE(session.window->HasPluginEditor());
        // Something to do while it is open: a knob turned.
        const auto knob = Centre(session, kClickThreshKnob);
        xin::Input().Drag(knob, knob - juce::Point<int>(0, 4), 2).Play();
    }
    EXPECT_EQ(session.ears->GestureBegins(kClickThreshIndex), kRounds);
    EXPECT_EQ(session.ears->GestureEnds(kClickThreshIndex), kRounds);
}

} // namespace
