// One pass through the whole window, as a user makes it on a first evening
// with the plug-in: the built bundle playing music with clicks in real time,
// its editor in a window on the test display, every control of it used once
// with real mouse and key events, and each step checked by what the host
// hears (values, gestures, latency) and what the plug-in reports of itself:
// the preset name its tool bar shows (its log), its user presets file and
// its preferences.
//
// When PEL_WALKTHROUGH_DIR names a folder, a picture of the screen at each
// state is saved there, numbered in the order of the pass, to look at.

#include "HostDisplay.h"
#include "host/EditorPlaces.h"
#include "host/LiveSession.h"
#include "host/XInput.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

using namespace places;

// Inside the windows that the editor opens, in their content's pixels at
// 100 %, below the framework's own title bar and within its border.
constexpr int kTitleBarHeight = 26;
constexpr int kWindowBorder = 1;
// The preset manager: its list (rows of the framework's height, inside the
// list's margin) and its buttons.
constexpr juce::Point<int> kFirstPresetRow{176, 31};
constexpr int kPresetRowHeight = 22;
constexpr Area kRenameButton{16, 320, 72, 24};
constexpr Area kMoveUpButton{176, 320, 72, 24};
constexpr Area kManagerOkButton{256, 368, 72, 24};
// The preferences: the interface scale's chooser on the first row, and OK
// under the three rows.
constexpr juce::Point<int> kScaleChooser{266, 13};
constexpr Area kPrefsOkButton{296, 87, 80, 24};

// The axis menus, whose items are chosen with the pointer: rows of the
// framework's height, and a point well inside a row's text.
constexpr int kMenuRowHeight = 22;
constexpr int kMenuTextFromClick = 40;
constexpr int kTimeAxisRows = 3;
constexpr int kFourSecondsRow = 2;
constexpr int kLevelAxisRows = 2;
constexpr int kEightyDbRow = 1;

// Items of the menus from the top, as the Down key reaches them: it passes
// over an empty submenu and a disabled command.
constexpr int kSaveAsWithoutUserPresets = 2;
constexpr int kSaveAsWithUserPresets = 3;
constexpr int kPresetManagerWhenSaved = 6; ///< after the submenus, Save As, Import, Export
constexpr int kAboutItem = 1;
constexpr int kPreferencesItem = 3;
constexpr int kScale200FromScale100 = 3; ///< the chooser opens on the current choice

/// The product's folder of user files, emptied for the pass, with
/// preferences that have the plug-in log each preset name its tool bar
/// shows, every line written at once. Emptied again afterwards, so that
/// what the pass chose (200 %, the axes) stays with it.
class UserFolder {
public:
    UserFolder() {
        Dir().deleteRecursively();
        Dir().createDirectory();
        auto prefs = Prefs();
        prefs->setValue("LogLevel", kLogInfo);
        prefs->setValue("LogFlushLevel", kLogEveryLine);
        prefs->saveIfNeeded();
    }
    ~UserFolder() { Dir().deleteRecursively(); }

    static juce::File Dir() {
        return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
            .getChildFile("Ovrane")
            .getChildFile("Pellago 6");
    }
    /// The preferences as the file holds them now.
    static std::unique_ptr<juce::PropertiesFile> Prefs() {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile>(Dir().getChildFile("Pellago 6 Prefs.xml"), options);
    }

    /// The name that the tool bar shows, from its newest log line about it.
    static juce::String ShownPresetName() {
        const auto log = Dir().getChildFile("Pellago 6 log.txt").loadFileAsString();
        const auto line = log.fromLastOccurrenceOf("preset name changing from ", false, false)
                              .upToFirstOccurrenceOf("\n", false, false);
        return line.fromFirstOccurrenceOf(" to ", false, false);
    }

    /// The names in the user presets file, in its order.
    static juce::StringArray UserPresetNames() {
        juce::StringArray names;
        juce::StringArray lines;
        lines.addLines(Dir().getChildFile("Pellago 6 Presets.txt").loadFileAsString());
        for (const auto& line : lines) {
            if (line.startsWith("preset name = \"")) {
                names.add(line.fromFirstOccurrenceOf("\"", false, false)
                              .upToLastOccurrenceOf("\", plug", false, false));
            }
        }
        return names;
    }

private:
    static constexpr int kLogInfo = 3;
    static constexpr int kLogEveryLine = 5;
};

/// Pictures of the screen, numbered in the order taken, when
/// PEL_WALKTHROUGH_DIR names a folder; nothing otherwise. Any thread.
class Shots {
public:
    Shots() {
        if (const char* dir = std::getenv("PEL_WALKTHROUGH_DIR"); dir != nullptr && *dir != '\0') {
            dir_ = juce::File::getCurrentWorkingDirectory().getChildFile(dir);
            dir_.createDirectory();
        }
    }

    void Take(const char* name) {
        const int number = ++taken_;
        if (dir_ == juce::File()) {
            return;
        }
        const auto picture = HostDisplayGrabScreen(xin::ShownArea());
        const auto file = dir_.getChildFile(juce::String(number).paddedLeft('0', 2) + "-" + name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        EXPECT_TRUE(picture.isValid() && out.openedOk() &&
                    juce::PNGImageFormat().writeImageToStream(picture, out))
            << file.getFullPathName().toStdString();
    }

    /// The same as a step of a sequence, while what it opened shows.
    std::function<void()> Step(const char* name) {
        return [this, name] { Take(name); };
    }

private:
    juce::File dir_;
    std::atomic<int> taken_{0};
};

class WalkThrough : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xin::Available()) << "the test display has no test extension";
        ASSERT_TRUE(live.Ok());
        live.StartAudio();
        live.OpenEditor();
        ASSERT_NE(live.window, nullptr);
        ASSERT_TRUE(live.window->HasPluginEditor());
    }

    /// A point of the editor on the screen, at the editor's scale.
    juce::Point<int> At(juce::Point<int> p) const { return live.OnScreen(p * scale); }
    juce::Point<int> At(const Area& a) const { return At(a.Centre()); }
    /// A row of the menu that a click on this area opens inside the editor.
    /// The framework opens it to the right of the point clicked: below it in
    /// the editor's upper half, above it in the lower half.
    juce::Point<int> MenuRow(const Area& clicked, int row, int rows) const {
        const auto at = clicked.Centre();
        const int firstRowTop = at.y < kEditorHeight / 2 ? at.y : at.y - rows * kMenuRowHeight;
        return At(juce::Point<int>(at.x + kMenuTextFromClick,
                                   firstRowTop + row * kMenuRowHeight + kMenuRowHeight / 2));
    }

    /// A point of the content of the window with this title, found when the
    /// step is played.
    xin::Input::Where In(const char* title, juce::Point<int> p) const {
        return [title, p, scale = scale] {
            const auto window = xin::WindowNamed(title);
            return window.getPosition() +
                   (juce::Point<int>(kWindowBorder, kWindowBorder + kTitleBarHeight) + p) * scale;
        };
    }
    xin::Input::Where In(const char* title, const Area& a) const { return In(title, a.Centre()); }

    xin::Input& Drag(xin::Input& input, const Area& knob, int up) const {
        const auto from = At(knob);
        return input.Drag(from, from - juce::Point<int>(0, up * scale));
    }

    juce::AudioProcessorParameter& Param(const char* name) { return rig::Param(*live.plugin, name); }
    juce::String Text(const char* name) {
        auto& p = Param(name);
        return p.getText(p.getValue(), 64);
    }
    int Latency() const { return live.plugin->getLatencySamples(); }

    UserFolder folder; // first: the plug-in reads its preferences when it is made
    rig::LiveSession live;
    Shots shots;
    int scale = 1;
};

TEST_F(WalkThrough, EveryControlOfTheWindowWithRealEvents) {
    shots.Take("open");
    EXPECT_EQ(UserFolder::ShownPresetName(), "Vinyl Clean");
    EXPECT_EQ(Latency(), kLatencyWithCrackle);

    // A knob turned, a value typed: the preset is modified; undo takes the
    // turn back.
    const float threshBefore = Param("Click thresh").getValue();
    xin::Input input;
    Drag(input, kClickThreshKnob, kKnobDragPixels).Wait(kPollMs).Play();
    EXPECT_GT(Param("Click thresh").getValue(), threshBefore);
    EXPECT_EQ(live.ears->GestureBegins(kClickThreshIndex), 1);
    EXPECT_EQ(live.ears->GestureEnds(kClickThreshIndex), 1);
    EXPECT_EQ(UserFolder::ShownPresetName(), "Vinyl Clean*");
    shots.Take("knob-turned");
    input.Click(At(kUndoButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Param("Click thresh").getValue(), threshBefore);
    EXPECT_EQ(UserFolder::ShownPresetName(), "Vinyl Clean");
    input.DoubleClick(At(kClickTimeText)).Type("5").Key(XK_Return).Wait(kPollMs).Play();
    EXPECT_EQ(Text("Click time"), "5");
    EXPECT_EQ(UserFolder::ShownPresetName(), "Vinyl Clean*");
    shots.Take("value-typed");

    // A and B: B still holds the first preset until A is copied over it.
    input.Click(At(kSetBButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Text("Click time"), "1");
    shots.Take("set-b");
    input.Click(At(kSetAButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Text("Click time"), "5");
    input.Click(At(kCopyButton)).Click(At(kSetBButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Text("Click time"), "5");
    input.Click(At(kSetAButton)).Wait(kPollMs).Play();

    // Monitoring moves the gain knob over to the monitor's gain, and back.
    input.Click(At(kMonitorButton)).Wait(kPollMs).Play();
    ASSERT_EQ(Text("Pellago mon"), "On");
    Drag(input, kGainKnob, kKnobDragPixels).Wait(kPollMs).Play();
    EXPECT_GT(Param("Pellago mon gain").getValue(), 0.5f);
    EXPECT_EQ(Param("Pellago gain").getValue(), 0.5f);
    shots.Take("monitoring");
    input.Click(At(kMonitorButton)).Wait(kPollMs).Play();
    ASSERT_EQ(Text("Pellago mon"), "Off");
    Drag(input, kGainKnob, -kKnobDragPixels).Wait(kPollMs).Play();
    EXPECT_LT(Param("Pellago gain").getValue(), 0.5f);

    // Bypass switches the repair off and keeps the latency.
    input.Click(At(kBypassButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Param("Pellago Enable").getValue(), 0.0f);
    EXPECT_EQ(Latency(), kLatencyWithCrackle);
    shots.Take("bypassed");
    input.Click(At(kBypassButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Param("Pellago Enable").getValue(), 1.0f);

    // Stepping through the factory presets loads each unmodified; an edit
    // marks it, and the next step loads the next one clean.
    input.Click(At(kNextButton)).Wait(kPollMs).Play();
    EXPECT_EQ(UserFolder::ShownPresetName(), "Vinyl Light Clean");
    EXPECT_EQ(Text("Crack thresh"), "30.0");
    input.Click(At(kNextButton)).Click(At(kNextButton)).Wait(kPollMs).Play();
    EXPECT_EQ(UserFolder::ShownPresetName(), "Clicks");
    EXPECT_EQ(Latency(), kLatencyClicksAlone);
    Drag(input, kClickThreshKnob, kKnobDragPixels / 4).Wait(kPollMs).Play();
    EXPECT_EQ(UserFolder::ShownPresetName(), "Clicks*");
    shots.Take("preset-modified");
    input.Click(At(kPreviousButton)).Wait(kPollMs).Play();
    EXPECT_EQ(UserFolder::ShownPresetName(), "Vinyl Hard Clean");
    EXPECT_EQ(Latency(), kLatencyWithCrackle);

    // Two user presets saved under names typed into Save As.
    input.Click(At(kPresetButton))
        .Wait(kPollMs)
        .Key(XK_Down)
        .Key(XK_Right)
        .Wait(kPollMs)
        .Then(shots.Step("preset-menu"));
    // A dialog's typing waits for it to hold the keys, and the next menu's
    // keys for it to be gone: until then the keys would go to it.
    constexpr const char* kSaveAs = "Save As";
    input.Key(XK_Left);
    Down(input, kSaveAsWithoutUserPresets - 1).Key(XK_Return).UntilKeysIn(kSaveAs);
    input.Type("Mine").Wait(kPollMs).Then(shots.Step("save-as")).Key(XK_Return).UntilGone(kSaveAs);
    input.Wait(kPollMs).Play();
    EXPECT_EQ(UserFolder::ShownPresetName(), "Mine");
    input.Click(At(kPresetButton)).Wait(kPollMs);
    Down(input, kSaveAsWithUserPresets)
        .Key(XK_Return)
        .UntilKeysIn(kSaveAs)
        .Type("Yours")
        .Key(XK_Return)
        .UntilGone(kSaveAs)
        .Wait(kPollMs)
        .Play();
    EXPECT_EQ(UserFolder::ShownPresetName(), "Yours");
    EXPECT_EQ(UserFolder::UserPresetNames(), juce::StringArray({"Mine", "Yours"}));

    // The preset manager: the second preset moved up and renamed.
    constexpr const char* kManager = "Preset Manager";
    constexpr const char* kRename = "Rename";
    input.Click(At(kPresetButton)).Wait(kPollMs);
    Down(input, kPresetManagerWhenSaved).Key(XK_Return).UntilShown(kManager).Wait(kPollMs);
    input.Click(In(kManager, kFirstPresetRow + juce::Point<int>(0, kPresetRowHeight))).Wait(kPollMs);
    input.Then(shots.Step("preset-manager")).Click(In(kManager, kMoveUpButton)).Wait(kPollMs);
    input.Click(In(kManager, kRenameButton))
        .UntilKeysIn(kRename)
        .Type("Theirs")
        .Wait(kPollMs)
        .Then(shots.Step("rename"));
    input.Key(XK_Return).UntilGone(kRename).Wait(kPollMs).Then(shots.Step("preset-manager-edited"));
    input.Click(In(kManager, kManagerOkButton)).UntilGone(kManager).Wait(kPollMs).Play();
    EXPECT_TRUE(xin::WindowNamed(kManager).isEmpty()) << "OK closes the preset manager";
    EXPECT_EQ(UserFolder::UserPresetNames(), juce::StringArray({"Theirs", "Mine"}));

    // Both axis menus, as a user picks from them: four seconds, 80 dB.
    input.Click(At(kTimeAxisLabels))
        .Wait(kPollMs)
        .MoveTo(MenuRow(kTimeAxisLabels, kFourSecondsRow, kTimeAxisRows));
    input.Wait(kPollMs).Then(shots.Step("time-axis-menu")).Press().Release().Wait(kPollMs);
    input.Click(At(kLevelAxisLabels))
        .Wait(kPollMs)
        .MoveTo(MenuRow(kLevelAxisLabels, kEightyDbRow, kLevelAxisRows));
    input.Wait(kPollMs).Then(shots.Step("level-axis-menu")).Press().Release().Wait(kPollMs * 3).Play();
    shots.Take("axes-4-s-80-dB");

    // Preferences: the window at 200 %.
    constexpr const char* kPrefs = "Preferences";
    input.Click(At(kToolsButton)).Wait(kPollMs);
    Down(input, kPreferencesItem).Key(XK_Return).UntilShown(kPrefs);
    input.Click(In(kPrefs, kScaleChooser)).UntilKeysIn(kPrefs).Wait(kPollMs);
    Down(input, kScale200FromScale100).Key(XK_Return).Wait(kPollMs).Then(shots.Step("preferences"));
    input.Click(In(kPrefs, kPrefsOkButton)).UntilGone(kPrefs).Wait(kPollMs * 2).Play();
    EXPECT_TRUE(xin::WindowNamed(kPrefs).isEmpty()) << "OK closes the preferences";
    scale = 2;
    EXPECT_EQ(live.window->Editor().getWidth(), kEditorWidth * scale);
    EXPECT_EQ(live.window->Editor().getHeight(), kEditorHeight * scale);
    shots.Take("scaled-200");
    // The controls answer where they are drawn.
    input.Click(At(kBypassButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Param("Pellago Enable").getValue(), 0.0f);
    input.Click(At(kBypassButton)).Wait(kPollMs).Play();
    EXPECT_EQ(Param("Pellago Enable").getValue(), 1.0f);

    // About, at 200 % too; Return closes it. The box never holds the
    // display's focus, so on a busy machine a Return may come before it
    // listens: then another follows.
    constexpr const char* kAbout = "About";
    input.Click(At(kToolsButton)).Wait(kPollMs);
    Down(input, kAboutItem).Key(XK_Return).UntilShown(kAbout).Wait(kPollMs).Then(shots.Step("about"));
    input.KeyUntilGone(XK_Return, kAbout).Play();

    // What the pass chose stays in the preferences, written when the
    // plug-in goes.
    live.Unload();
    const auto prefs = UserFolder::Prefs();
    EXPECT_EQ(prefs->getIntValue("ClickHorizAxis", -1), 2);
    EXPECT_EQ(prefs->getIntValue("ClickVertAxis", -1), 1);
    EXPECT_EQ(prefs->getIntValue("InterfaceScale", -1), 200);
}

} // namespace
