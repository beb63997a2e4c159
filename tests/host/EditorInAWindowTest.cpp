// The editor as a user meets it: the built plug-in playing in real time with
// its editor in a window on the test display, driven by real mouse and key
// events through the display server, and checked through what the host sees.

#include "host/LiveSession.h"
#include "host/XInput.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

/// Where the editor's controls are, in its own pixels at 100 %.
struct Area {
    int x, y, w, h;
};
constexpr Area kClickThreshKnob{549, 72, 44, 36};
constexpr Area kClickTimeText{662, 108, 44, 14};
constexpr Area kNextButton{411, 0, 21, 30};
constexpr Area kPresetButton{430, 0, 41, 30};

constexpr int kClickThresh = 3;
constexpr int kClickTime = 4;
constexpr int kKnobDragPixels = 40;
constexpr int kLatencyClicksAt48k = 504; ///< click repair alone
/// The tool bar and the editor poll every 100 ms and 50 ms.
constexpr int kPollMs = 300;
constexpr int kNumFactoryPresets = 5;

juce::Point<int> Centre(const rig::LiveSession& session, Area a) {
    return session.CentreOnScreen(a.x, a.y, a.w, a.h);
}

/// Opens the preset menu, as a user does with the keyboard after: the menu
/// opens on the press, and each Down moves one item on from the top.
xin::Input& OpenPresetMenu(xin::Input& input, const rig::LiveSession& session) {
    return input.Click(Centre(session, kPresetButton)).Wait(kPollMs);
}

xin::Input& Down(xin::Input& input, int items) {
    for (int i = 0; i < items; ++i) {
        input.Key(XK_Down);
    }
    return input;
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
        xin::Input().UntilViewAt(Centre(session, kClickThreshKnob)).Play();
    }

    rig::LiveSession session;
};

TEST_F(EditorInAWindow, ADraggedKnobAndATypedValueReachTheHost) {
    auto& thresh = rig::Param(*session.plugin, "Click thresh");
    const float before = thresh.getValue();
    const auto knob = Centre(session, kClickThreshKnob);
    xin::Input().Drag(knob, knob - juce::Point<int>(0, kKnobDragPixels)).Wait(kPollMs).Play();
    EXPECT_GT(thresh.getValue(), before) << "dragging up turns the knob up";
    EXPECT_GT(session.ears->Changes(kClickThresh), 0);
    EXPECT_EQ(session.ears->GestureBegins(kClickThresh), 1);
    EXPECT_EQ(session.ears->GestureEnds(kClickThresh), 1);

    auto& time = rig::Param(*session.plugin, "Click time");
    // A double click selects the whole value, which the typing replaces.
    xin::Input().DoubleClick(Centre(session, kClickTimeText)).Type("5").Key(XK_Return).Wait(kPollMs).Play();
    EXPECT_EQ(time.getText(time.getValue(), 64), "5");
    EXPECT_GT(session.ears->Changes(kClickTime), 0);
}

TEST_F(EditorInAWindow, ChoosingClicksGivesTheHostTheLatencyOfClickRepairAlone) {
    ASSERT_NE(session.plugin->getLatencySamples(), kLatencyClicksAt48k);
    // Into the factory submenu, which opens on its first preset, and down.
    xin::Input input;
    Down(OpenPresetMenu(input, session), 1).Key(XK_Right);
    Down(input, kClicksPreset).Key(XK_Return).Wait(kPollMs).Play();
    EXPECT_EQ(session.plugin->getLatencySamples(), kLatencyClicksAt48k);
    EXPECT_EQ(rig::Param(*session.plugin, "Crack enable").getValue(), 0.0f);
}

TEST_F(EditorInAWindow, APresetSavedInOneInstanceAppearsInTheOther) {
    rig::LiveSession other;
    ASSERT_TRUE(other.Ok());
    other.OpenEditor({0, 400});
    xin::Input().UntilViewAt(Centre(other, kNextButton)).Play();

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
        xin::Input().UntilViewAt(knob).Drag(knob, knob - juce::Point<int>(0, 4), 2).Play();
    }
    EXPECT_EQ(session.ears->GestureBegins(kClickThresh), kRounds);
    EXPECT_EQ(session.ears->GestureEnds(kClickThresh), kRounds);
}

} // namespace
