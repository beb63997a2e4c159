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

/// Chooses an item of the preset menu by the keyboard, as a user may: the
/// menu opens on the press, and each Down moves one item on from the top.
void ChoosePresetMenuItem(const rig::LiveSession& session, int itemsDown) {
    xin::Click(Centre(session, kPresetButton));
    xin::Settle(kPollMs);
    for (int i = 0; i < itemsDown; ++i) {
        xin::Key(XK_Down);
    }
    xin::Key(XK_Return);
    xin::Settle(kPollMs);
}

// Items of the preset menu from the top: the factory and user submenus, then
// the commands.
constexpr int kSaveAsItem = 3;

class EditorWindow : public testing::Test {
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

TEST_F(EditorWindow, ADraggedKnobAndATypedValueReachTheHost) {
    auto& thresh = rig::Param(*session.plugin, "Click thresh");
    const float before = thresh.getValue();
    const auto knob = Centre(session, kClickThreshKnob);
    xin::Drag(knob, knob - juce::Point<int>(0, kKnobDragPixels));
    xin::Settle(kPollMs);
    EXPECT_GT(thresh.getValue(), before) << "dragging up turns the knob up";
    EXPECT_GT(session.ears->Changes(kClickThresh), 0);
    EXPECT_EQ(session.ears->GestureBegins(kClickThresh), 1);
    EXPECT_EQ(session.ears->GestureEnds(kClickThresh), 1);

    auto& time = rig::Param(*session.plugin, "Click time");
    xin::Click(Centre(session, kClickTimeText));
    xin::Type("5");
    xin::Key(XK_Return);
    xin::Settle(kPollMs);
    EXPECT_EQ(time.getText(time.getValue(), 64), "5");
    EXPECT_GT(session.ears->Changes(kClickTime), 0);
}

TEST_F(EditorWindow, ChoosingClicksGivesTheHostTheLatencyOfClickRepairAlone) {
    ASSERT_NE(session.plugin->getLatencySamples(), kLatencyClicksAt48k);
    // "Clicks" is the fourth factory preset: into the submenu and three down.
    xin::Click(Centre(session, kPresetButton));
    xin::Settle(kPollMs);
    xin::Key(XK_Down);
    xin::Key(XK_Right);
    for (int i = 0; i < 3; ++i) {
        xin::Key(XK_Down);
    }
    xin::Key(XK_Return);
    xin::Settle(kPollMs);
    EXPECT_EQ(session.plugin->getLatencySamples(), kLatencyClicksAt48k);
    EXPECT_EQ(rig::Param(*session.plugin, "Crack enable").getValue(), 0.0f);
}

TEST_F(EditorWindow, APresetSavedInOneInstanceAppearsInTheOther) {
    rig::LiveSession other;
    ASSERT_TRUE(other.Ok());
    other.OpenEditor({0, 400});

    // A setting of our own, saved as a user preset.
    const auto knob = Centre(session, kClickThreshKnob);
    xin::Drag(knob, knob - juce::Point<int>(0, kKnobDragPixels));
    const float saved = rig::Param(*session.plugin, "Click thresh").getValue();
    ChoosePresetMenuItem(session, kSaveAsItem);
    xin::Type("Mine");
    xin::Key(XK_Return);
    xin::Settle(kPollMs);

    // The other editor, open all the while, steps past the factory presets
    // to the new one.
    const auto& theirs = rig::Param(*other.plugin, "Click thresh");
    ASSERT_NE(theirs.getValue(), saved);
    for (int i = 0; i < kNumFactoryPresets; ++i) {
        xin::Click(Centre(other, kNextButton));
    }
    xin::Settle(kPollMs);
    EXPECT_EQ(theirs.getValue(), saved);
}

TEST_F(EditorWindow, OpensAndClosesCleanlyWhileAudioRunsAndTheRateChanges) {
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
        xin::Drag(knob, knob - juce::Point<int>(0, 4), 2);
    }
    EXPECT_EQ(session.ears->GestureBegins(kClickThresh), kRounds);
    EXPECT_EQ(session.ears->GestureEnds(kClickThresh), kRounds);
}

} // namespace
