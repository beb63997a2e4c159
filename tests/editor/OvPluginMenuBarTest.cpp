// The tool bar of the product's window, with a real processor, the real
// artwork and the real preset manager: its buttons, its menus as the user
// sees and drives them, the dialogs they open, the messages of failed file
// operations, and the host closing the editor during every one of them.

#include "editor/EditorRig.h"
#include "editor/presets/PresetFixture.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/OvPrefsDialog.h"
#include "dialogs/PresetMgrWindow.h"
#include "dialogs/SaveAsDialog.h"

#include "processor/OvParameter.h"
#include "processor/PelParamIndex.h"
#include "support/OvLog.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace editor_test;
using namespace plug;
using Bar = OvPluginMenuBar;

constexpr int kNumParams = 11;
// User presets follow the factory ones in the bank, so the first user preset has index 5. Menu ids
// are one higher than the index, which makes its id 6.
constexpr int kNumFactory = 5;

/// The host's side: every value the processor tells it of, in order.
struct HostRecorder : juce::AudioProcessorListener {
    // Indices are enough here: the tests ask which parameters were pushed and in what order, and
    // read values from the processor itself.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override {
        changed.push_back(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<int> changed;
};

/// A user preset with Clicks' values but the click time at 2 ms.
const std::string kMinePreset = presets::Header("Mine") + "1 0 1 6 2 0\n24 0 9 0 0\n";

// The helpers look up the editor at each call, so they work again after closeEditor() and a new
// open(), but must not be called while no editor is open.
class OvPluginMenuBarTest : public EditorTest {
protected:
    void TearDown() override {
        // The modifiers are global to JUCE. Clearing them here keeps a test that stops early with
        // Alt set from changing the clicks of the next one.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        EditorTest::TearDown();
    }

    Bar& bar() { return editor->getToolBar(); }
    OvPresetMgr& bank() { return *editor->getPresetMgr().getBank(0); }
    juce::Button& button(Bar::Element e) { return bar().getButton(e); }
    std::string shownName() { return bar().getPresetName().getText().toStdString(); }
    std::vector<std::string> userNames() {
        juce::StringArray names;
        bank().getUserPresetNames(names);
        std::vector<std::string> out;
        for (const juce::String& name : names) {
            out.push_back(name.toStdString());
        }
        return out;
    }

    static juce::File presetsFile() { return getUserPresetsFile(kProductName); }
    // A failed ASSERT here returns from this helper alone; the calling test is marked as failed
    // but runs on.
    static void writeUserPresets(const std::string& text) {
        ASSERT_TRUE(presetsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE(presetsFile().replaceWithData(text.data(), text.size()));
    }
    /// The item at `path` of the preset menu as it is now, chosen by the keys a user presses.
    void choosePreset(const std::vector<std::string>& path) {
        // The keys are worked out from a menu built before the click, so they fit only while the
        // click shows the same items. A test that changes the file in between has to keep the
        // order of the items up to its target.
        ClickAndPress(button(Bar::kPresetMenu), KeysFor(bar().makePresetMenu(), path));
    }
    void chooseTool(const std::string& item) {
        ClickAndPress(button(Bar::kTools), KeysFor(Bar::makeToolsMenu(), {item}));
    }
    /// An edit with the first knob, as the user makes it.
    void editAKnob(double value = 0.8) { editor->getKnob(0).setValue(value, juce::sendNotificationSync); }
};

// ---------------------------------------------------------------------------
// The buttons

TEST_F(OvPluginMenuBarTest, ThePartsLieLeftToRightInTheirPlaces) {
    struct Part {
        juce::Rectangle<int> bounds;
        int frames; ///< of the button's strip; 0 for the preset's name
    };
    // The rows stand in the order of Bar::Element, which is also the order of the bar's children.
    // Some neighbours overlap on purpose of the table: the second part ends at 47 + 41 = 88 while
    // the third starts at 87.
    const Part parts[] = {
        {{0, 0, 47, 30}, 4},   {{47, 0, 41, 30}, 2},  {{87, 0, 41, 30}, 2},   {{127, 0, 21, 30}, 4},
        {{147, 0, 21, 30}, 4}, {{167, 0, 21, 30}, 2}, {{187, 6, 224, 18}, 0}, {{411, 0, 21, 30}, 2},
        {{430, 0, 41, 30}, 2}, {{470, 0, 41, 30}, 2},
    };
    open();
    EXPECT_EQ(bar().getBounds(), juce::Rectangle<int>(0, 0, 722, 30));
    // Both counts are asserted before the loop, which indexes the children and the table with the
    // same number.
    ASSERT_EQ(bar().getNumChildComponents(), Bar::kNumElements);
    ASSERT_EQ(std::size(parts), static_cast<size_t>(Bar::kNumElements));
    for (int e = 0; e < Bar::kNumElements; ++e) {
        const Part& want = parts[e];
        juce::Component* part = bar().getChildComponent(e);
        EXPECT_EQ(part->getBounds(), want.bounds) << "part " << e;
        if (e == Bar::kPresetName) {
            EXPECT_EQ(part, &bar().getPresetName());
            continue;
        }
        auto* shown = dynamic_cast<OvImageButton*>(part);
        ASSERT_NE(shown, nullptr) << "part " << e;
        EXPECT_EQ(shown->getImageStrip()->getFrameCount(), want.frames) << "part " << e;
    }
    // The two menu buttons act when the mouse goes down, not when it is released.
    EXPECT_TRUE(button(Bar::kPresetMenu).getTriggeredOnMouseDown());
    EXPECT_TRUE(button(Bar::kTools).getTriggeredOnMouseDown());
}

TEST_F(OvPluginMenuBarTest, TheSetButtonsActAsAPairOfRadioButtons) {
    open();
    HostRecorder host;
    processor->addListener(&host);
    ASSERT_TRUE(button(Bar::kSetA).getToggleState());
    ASSERT_FALSE(button(Bar::kSetB).getToggleState());

    // A plain toggle would switch A off here and leave neither set on.
    Click(button(Bar::kSetA));
    EXPECT_TRUE(button(Bar::kSetA).getToggleState()) << "the active set stays on";
    EXPECT_TRUE(host.changed.empty()) << "and pushes nothing";

    Click(button(Bar::kSetB));
    // The expected list is 0 to 10, so a missing, repeated or misplaced index makes the comparison
    // fail.
    std::vector<int> inOrder(kNumParams);
    for (int i = 0; i < kNumParams; ++i) {
        inOrder[static_cast<size_t>(i)] = i;
    }
    EXPECT_EQ(host.changed, inOrder) << "B's eleven values, in index order";
    EXPECT_TRUE(button(Bar::kSetB).getToggleState());
    EXPECT_FALSE(button(Bar::kSetA).getToggleState());
    EXPECT_EQ(editor->getPresetMgr().getActiveSetIndex(), kPresetSetB);

    host.changed.clear();
    Click(button(Bar::kSetB));
    EXPECT_TRUE(button(Bar::kSetB).getToggleState());
    EXPECT_TRUE(host.changed.empty());
    // The recorder is local and the processor lives longer, so it has to be removed before the
    // test ends.
    processor->removeListener(&host);
}

TEST_F(OvPluginMenuBarTest, UndoCopyPreviousAndNextNeverStayOn) {
    open();
    struct Case {
        Bar::Element element;
        const char* nameAfter;
    };
    // The rows are one sequence, each starting where the row before it ended. By index the presets
    // go from 0 back to 4, on to 0, on to 1, and then Undo returns to 0; Copy leaves the current
    // preset alone.
    const Case cases[] = {
        {Bar::kPrevious, "Crackle"},                                    // from the first preset to the last
        {Bar::kNext, "Vinyl Clean"},                                    // and on past it to the first
        {Bar::kNext, "Vinyl Light Clean"}, {Bar::kUndo, "Vinyl Clean"}, // the preset before the last step
        {Bar::kCopy, "Vinyl Clean"},
    };
    for (const Case& c : cases) {
        Click(button(c.element));
        // The tests call the timer's callback themselves instead of waiting, which makes the
        // moment of the name's update exact.
        bar().timerCallback();
        EXPECT_FALSE(button(c.element).getToggleState()) << c.nameAfter;
        EXPECT_EQ(shownName(), c.nameAfter);
    }
}

TEST_F(OvPluginMenuBarTest, BypassShowsTheEnableInvertedAndSwitchesIt) {
    PelEditor& e = open();
    // This changes the processor without going through the editor, which learns of it by polling.
    // That is why the button still shows the old state on the next line.
    processor->getParam(kPelEnable)->setValue(0.0f); // from the host
    EXPECT_FALSE(button(Bar::kBypass).getToggleState()) << "until the next tick";
    e.timerCallback();
    EXPECT_TRUE(button(Bar::kBypass).getToggleState());

    // A click needs no tick: the button and the parameter both change at once. Bypass off means
    // the enable parameter is 1.
    Click(button(Bar::kBypass));
    EXPECT_FALSE(button(Bar::kBypass).getToggleState());
    EXPECT_EQ(processor->getParamValue(kPelEnable), 1.0f);
    Click(button(Bar::kBypass));
    EXPECT_EQ(processor->getParamValue(kPelEnable), 0.0f);
}

TEST_F(OvPluginMenuBarTest, AnEditMarksTheNameAtTheNextTickAndLogsTheChangeOnce) {
    open();
    // This tick brings the name up to date before the log capture starts, so the capture holds no
    // line about the name's first appearance.
    bar().timerCallback();
    ASSERT_EQ(shownName(), "Vinyl Clean");
    const LogCapture log;
    editAKnob();
    bar().timerCallback();
    EXPECT_EQ(shownName(), "Vinyl Clean*");
    // Nothing has changed since the last tick, so this one must add no second line to the log.
    bar().timerCallback();
    const auto lines = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("OvPluginMenuBar") != std::string::npos &&
               l.find("preset name changing from Vinyl Clean to Vinyl Clean*") != std::string::npos;
    });
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(bar().getTimerInterval(), Bar::kTimerMs);
}

TEST_F(OvPluginMenuBarTest, AHostChangeReachesThePresetManagerAsNoUndoStep) {
    PelEditor& e = open();
    // The preset's own value is kept as the target for Undo, before the knob and then the host
    // change the parameter.
    const float preset = processor->getParamValue(kPelClickThresh);
    editAKnob(0.1); // an undo step: back to the preset
    processor->getParam(kPelClickThresh)->setValue(0.9f);
    // The editor's tick comes first, since that is where a change from the host is noticed; the
    // bar's tick then refreshes the name.
    e.timerCallback();
    bar().timerCallback();
    EXPECT_EQ(shownName(), "Vinyl Clean*");
    EXPECT_NEAR(editor->getPresetMgr().getActiveSet()->values[kPelClickThresh],
                processor->getParamValue(kPelClickThresh), 1e-6f)
        << "the active set follows the host";
    // Had the host's change been recorded as a step, this first Undo would lead back to the knob's
    // value and not to the preset's.
    Click(button(Bar::kUndo));
    EXPECT_EQ(processor->getParamValue(kPelClickThresh), preset) << "the host's change took no undo step";
}

TEST_F(OvPluginMenuBarTest, AKnobDragIsOneUndoStep) {
    PelEditor& e = open();
    OvImageKnob& knob = e.getKnob(0);
    const float before = processor->getParamNormalized(kPelClickThresh);
    // A drag sends a series of values between mouse down and mouse up. If each made its own step,
    // the single Undo below would stop just short of the starting value, which is why the
    // comparison is exact.
    DragUp(knob, 40);
    ASSERT_NE(processor->getParamNormalized(kPelClickThresh), before);
    Click(button(Bar::kUndo));
    EXPECT_EQ(processor->getParamNormalized(kPelClickThresh), before);
}

// ---------------------------------------------------------------------------
// The preset menu

TEST_F(OvPluginMenuBarTest, ThePresetMenuListsThePresetsAndTicksTheCurrentOneUnlessModified) {
    writeUserPresets(kMinePreset);
    open();
    // The fields are the text, the id, whether the line is enabled and whether it is ticked.
    const std::vector<MenuLine> factory = {
        {"Vinyl Clean", 1, true, true},       {"Vinyl Light Clean", 2, true, false},
        {"Vinyl Hard Clean", 3, true, false}, {"Clicks", 4, true, false},
        {"Crackle", 5, true, false},
    };
    // Builds the whole menu for one state. `ticks` is false when the current preset is modified;
    // `tickedUser` is the position of the current user preset, or -1 when a factory preset is
    // current, in which case the tick goes to the first factory line.
    const auto expected = [&](bool ticks, int tickedUser, bool canSave) {
        std::vector<MenuLine> lines = {{"Factory", 0, true, false}};
        for (size_t i = 0; i < factory.size(); ++i) {
            MenuLine line = factory[i];
            line.ticked = ticks && tickedUser < 0 && i == 0;
            lines.push_back(line);
        }
        lines.push_back({"User", 0, true, false});
        // With five factory presets this line has id 6, the bank index 5 plus one.
        lines.push_back({"Mine", kNumFactory + 1, true, ticks && tickedUser == 0});
        const std::vector<MenuLine> commands = {{"Save As...", Bar::kSaveAsId, true, false},
                                                {"Save", Bar::kSaveId, canSave, false},
                                                {"Import...", Bar::kImportId, true, false},
                                                {"Export...", Bar::kExportId, true, false},
                                                {"User Preset Manager", Bar::kPresetManagerId, true, false}};
        lines.insert(lines.end(), commands.begin(), commands.end());
        return lines;
    };
    EXPECT_EQ(Lines(bar().makePresetMenu()), expected(true, -1, false)) << "a factory preset: no Save";
    editAKnob();
    bar().timerCallback();
    EXPECT_EQ(Lines(bar().makePresetMenu()), expected(false, -1, false)) << "modified: no tick";

    // Index 5 is "Mine", the first and only user preset. Save stays disabled, since there is
    // nothing to write back yet.
    bank().setCurrentPreset(kNumFactory);
    bar().timerCallback();
    EXPECT_EQ(Lines(bar().makePresetMenu()), expected(true, 0, false)) << "a user preset as stored";
    // The value differs from the earlier edit's, and the current preset is now a user one, so this
    // time the edit enables Save.
    editAKnob(0.3);
    bar().timerCallback();
    EXPECT_EQ(Lines(bar().makePresetMenu()), expected(false, 0, true))
        << "a modified user preset can be saved";

    choosePreset({"Save"});
    bar().timerCallback();
    EXPECT_EQ(shownName(), "Mine");
    const juce::String saved = presetsFile().loadFileAsString();
    // The name must survive while the old row of values goes: saving replaces the contents of the
    // preset in place.
    EXPECT_TRUE(saved.contains("Mine")) << saved;
    EXPECT_FALSE(saved.contains("1 0 1 6 2 0")) << "the new values replaced the old";
}

TEST_F(OvPluginMenuBarTest, ThePresetMenuShowsWhatAnotherProgramSavedSince) {
    writeUserPresets(kMinePreset);
    open();
    writeUserPresets(kMinePreset + presets::Header("Theirs") +
                     presets::kClicksRows); // no message reaches this one
    // Opening the menu makes the bar read the file again; Escape then closes it without a choice,
    // so the longer list can come from that reading alone.
    ClickAndPress(button(Bar::kPresetMenu), {juce::KeyPress::escapeKey});
    EXPECT_EQ(userNames(), (std::vector<std::string>{"Mine", "Theirs"}));
}

TEST_F(OvPluginMenuBarTest, WithoutUserPresetsTheUserMenuIsEmptyAndTheManagerDisabled) {
    open();
    const std::vector<MenuLine> lines = Lines(bar().makePresetMenu());
    // A submenu gives one line with its own title, followed by its items. With no user presets the
    // next line after "User" is therefore the first command.
    const auto user =
        std::find_if(lines.begin(), lines.end(), [](const MenuLine& l) { return l.text == "User"; });
    ASSERT_NE(user, lines.end());
    EXPECT_EQ((user + 1)->text, "Save As...") << "an empty submenu";
    EXPECT_FALSE(lines.back().enabled) << lines.back().text;
}

TEST_F(OvPluginMenuBarTest, EveryUserPresetOfAThousandAndMoreIsChosenAsAPresetNeverAsACommand) {
    // With the factory presets this makes 1205 preset lines, so the numbering runs past a thousand
    // and would meet any command ids placed there.
    constexpr int kNumUser = 1200;
    std::string file;
    for (int i = 0; i < kNumUser; ++i) {
        file += presets::Header("User " + std::to_string(i)) + presets::kClicksRows;
    }
    writeUserPresets(file);
    open();
    ASSERT_EQ(bank().getNumUserPresets(), kNumUser);

    std::vector<int> presetIds;
    std::vector<int> commandIds;
    const std::vector<std::string> commands = {"Save As...", "Save", "Import...", "Export...",
                                               "User Preset Manager"};
    for (const MenuLine& line : Lines(bar().makePresetMenu())) {
        const bool isCommand = std::find(commands.begin(), commands.end(), line.text) != commands.end();
        // A submenu's title has id 0 and cannot be chosen, so it counts neither as a preset nor as
        // a command.
        if (line.id != 0) { // not a submenu's own line
            (isCommand ? commandIds : presetIds).push_back(line.id);
        }
    }
    ASSERT_EQ(presetIds.size(), static_cast<size_t>(kNumFactory + kNumUser));
    ASSERT_EQ(commandIds.size(), commands.size());
    for (const int id : commandIds) {
        // The menu's callback gets nothing but the id, so an id shared by a preset and a command
        // would make the two impossible to tell apart.
        ASSERT_EQ(std::count(presetIds.begin(), presetIds.end(), id), 0) << "command id " << id;
    }

    // Those whose ids once ran Save As, Save, Import, Export and the manager, and the last.
    for (const int position : {994, 995, 996, 997, 998, 999, kNumUser - 1}) {
        // presetIds is in menu order with the factory presets first, so position 994 reads entry 5
        // + 994 = 999. The callback is called directly, which spares hundreds of key presses for
        // each choice.
        bar().presetMenuCallback(presetIds[static_cast<size_t>(kNumFactory + position)]);
        bar().timerCallback();
        EXPECT_EQ(bank().getCurrentIndex(), kNumFactory + position);
        EXPECT_EQ(shownName(), "User " + std::to_string(position));
        // A command such as Save As would have left a dialog open at this point.
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << position;
    }
}

TEST_F(OvPluginMenuBarTest, ADismissedMenuOnlyTurnsTheButtonOff) {
    open();
    HostRecorder host;
    processor->addListener(&host);
    // Both menu buttons are toggled on while their menu is up, so the way out without a choice has
    // to turn them off as well.
    for (Bar::Element e : {Bar::kPresetMenu, Bar::kTools}) {
        ClickAndPress(button(e), {juce::KeyPress::escapeKey});
        EXPECT_FALSE(button(e).getToggleState());
    }
    processor->removeListener(&host);
    EXPECT_TRUE(host.changed.empty());
    // The file did not exist before, so its absence shows that dismissing the menus saved nothing.
    EXPECT_FALSE(presetsFile().exists());
    EXPECT_EQ(bank().getCurrentIndex(), 0);
}

TEST_F(OvPluginMenuBarTest, ChoosingClicksSwitchesTheCrackleStageOffAndTheHostHearsTheNewLatency) {
    open();
    Prepare(*processor, 2, 48000.0);
    ASSERT_EQ(processor->getLatencySamples(), 648);
    choosePreset({"Factory", "Clicks"});
    // The latency is read before any tick: it has to change with the choice itself. The 144
    // samples that go are the crackle stage's 3 ms at 48 kHz.
    EXPECT_EQ(processor->getLatencySamples(), 504);
    EXPECT_EQ(processor->getParamValue(kPelCrackEnable), 0.0f);
    bar().timerCallback();
    EXPECT_EQ(shownName(), "Clicks");
    EXPECT_FALSE(button(Bar::kPresetMenu).getToggleState());
}

TEST_F(OvPluginMenuBarTest, SaveAsWithAnEmptyNameAddsAPresetWithAnEmptyName) {
    open();
    // The answer is registered first because the dialog runs its loop inside choosePreset(), which
    // returns only once the dialog has been closed.
    WhenModal<SaveAsDialog>([](SaveAsDialog& dialog) { modal::Press(dialog, "OK"); });
    choosePreset({"Save As..."});
    EXPECT_EQ(userNames(), std::vector<std::string>{""});
    // The new preset becomes the current one; as the first user preset it has index 5.
    EXPECT_EQ(bank().getCurrentIndex(), kNumFactory);
    EXPECT_TRUE(presetsFile().loadFileAsString().contains("preset name = \"\""));
}

/// Chooses `file` in the file chooser that is open, as the user does, and
/// confirms with the chooser's button `verb`.
void ChooseFile(const juce::File& file, const juce::String& verb) {
    auto* box = modal::FindModal<juce::FileChooserDialogBox>();
    ASSERT_NE(box, nullptr) << "no file chooser";
    juce::FileBrowserComponent* browser = modal::Descendants<juce::FileBrowserComponent>(*box).front();
    // The root is set before the name, because the browser takes a typed name as relative to its
    // current folder.
    browser->setRoot(file.getParentDirectory());
    browser->setFileName(file.getFileName());
    modal::Press(*box, verb);
    // Press() only queues the click, so messages are delivered until the box has gone.
    DeliverUntil([] { return modal::FindModal<juce::FileChooserDialogBox>() == nullptr; });
}

// Holds the tests that drive JUCE's own file chooser, whose parts are ordinary components that can
// be found and pressed.
class FileChooserTest : public OvPluginMenuBarTest {
protected:
    void SetUp() override {
        OvPluginMenuBarTest::SetUp();
        if (juce::FileChooser::isPlatformDialogAvailable()) {
            // Skipping in SetUp keeps the test's body from running, while TearDown still runs; the
            // base SetUp has been called by then, so there is a complete fixture to take down.
            GTEST_SKIP() << "the system's own file chooser cannot be driven here";
        }
    }
};

TEST_F(FileChooserTest, ImportAddsThePresetsOfThisPlugAndRewritesTheUserPresets) {
    const juce::File import = root.getChildFile("import.txt");
    // The foreign preset stands between two of this plug's own, so the import has to pass over it
    // and go on, not stop there.
    const std::string text = presets::Header("One") + presets::kClicksRows +
                             presets::Header("Other", "Another Plug") + presets::kClicksRows +
                             presets::Header("Two") + presets::kVinylCleanRows;
    ASSERT_TRUE(import.replaceWithData(text.data(), text.size()));
    open();
    choosePreset({"Import..."});
    // A file chooser does not hold up choosePreset(), unlike the dialogs: the call returns with
    // the chooser open, and so the file is chosen afterwards.
    ChooseFile(import, "Open");
    EXPECT_EQ(userNames(), (std::vector<std::string>{"One", "Two"}));
    const juce::String saved = presetsFile().loadFileAsString();
    EXPECT_TRUE(saved.contains("\"One\"") && saved.contains("\"Two\"")) << saved;
    EXPECT_FALSE(saved.contains("Other")) << "a preset of another plug is dropped";
}

TEST_F(FileChooserTest, ExportWritesEveryUserPreset) {
    writeUserPresets(kMinePreset);
    open();
    const juce::File exported = root.getChildFile("export.txt");
    choosePreset({"Export..."});
    ChooseFile(exported, "Save");
    // The comparison is exact, so the export has to use the same text form as the user presets
    // file, with nothing added.
    EXPECT_EQ(exported.loadFileAsString().toStdString(), kMinePreset);
}

/// Answers the message of a failed file operation, keeping what it says.
void AnswerFailure(juce::String& said) {
    // `said` is filled when the message appears, which may be after this function has returned, so
    // the caller's string has to live until then.
    WhenModal<juce::AlertWindow>([&said](juce::AlertWindow& message) {
        said = message.getDescription();
        EXPECT_EQ(message.getName(), "Presets");
        modal::Press(message, "OK");
    });
}

TEST_F(FileChooserTest, AFailedImportOrExportIsToldAndChangesNothing) {
    writeUserPresets(kMinePreset);
    const juce::File broken = root.getChildFile("broken.txt");
    // Damaged before its first preset: nothing to import.
    const std::string text = "preset name = \"Two\", plug\n" + presets::Header("One") + presets::kClicksRows;
    ASSERT_TRUE(broken.replaceWithData(text.data(), text.size()));
    const juce::File notAFolder = root.getChildFile("file");
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    struct Case {
        const char* command;
        juce::File file;
        const char* verb;
    };
    // The first file can be read but gives no preset; the second lies under a path whose parent is
    // a plain file, so it cannot be created.
    const Case cases[] = {
        {"Import...", broken, "Open"},
        {"Export...", notAFolder.getChildFile("export.txt"), "Save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        open();
        const juce::String before = presetsFile().loadFileAsString();
        juce::String said;
        choosePreset({c.command});
        // The answer is in place before the chooser is confirmed, since the message follows from
        // that and would otherwise wait for a user.
        AnswerFailure(said);
        ChooseFile(c.file, c.verb);
        // The message comes some time after the chooser has closed, so the test delivers messages
        // until its text has been caught.
        EXPECT_TRUE(DeliverUntil([&] { return said.isNotEmpty(); })) << "no message";
        EXPECT_TRUE(said.contains(c.file.getFileName())) << said;
        EXPECT_EQ(userNames(), std::vector<std::string>{"Mine"});
        EXPECT_EQ(presetsFile().loadFileAsString(), before);
        closeEditor();
    }
}

TEST_F(FileChooserTest, AnImportOfADamagedFileTakesThePresetsBeforeTheDamageAndSaysSo) {
    const juce::File damaged = root.getChildFile("damaged.txt");
    // "Short" has three values where a full row has six. "Two" is complete but comes after the
    // damage, and the expected list without it shows that the import stops there and does not
    // search for the next good preset.
    const std::string text = presets::Header("One") + presets::kClicksRows + presets::Header("Short") +
                             "1 0 1\n" + presets::Header("Two") + presets::kClicksRows;
    ASSERT_TRUE(damaged.replaceWithData(text.data(), text.size()));
    open();
    juce::String said;
    choosePreset({"Import..."});
    AnswerFailure(said);
    ChooseFile(damaged, "Open");
    EXPECT_TRUE(DeliverUntil([&] { return said.isNotEmpty(); })) << "no message";
    EXPECT_TRUE(said.contains("damaged.txt")) << said;
    EXPECT_TRUE(said.contains("line 6")) << said;
    EXPECT_TRUE(said.contains("1 preset from before that line was imported")) << said;
    EXPECT_EQ(userNames(), std::vector<std::string>{"One"});
    EXPECT_TRUE(presetsFile().loadFileAsString().contains("\"One\""));
}

TEST_F(OvPluginMenuBarTest, AFailedSaveIsToldAndLeavesThePresetsAsTheyWere) {
    writeUserPresets(kMinePreset);
    open();
    // Save is enabled only for a modified user preset, so the test selects "Mine", edits it and
    // lets the bar notice the edit before it breaks the file's place.
    bank().setCurrentPreset(kNumFactory);
    editAKnob();
    bar().timerCallback();
    // A folder where the file should be: no save can replace it.
    ASSERT_TRUE(presetsFile().deleteFile());
    ASSERT_TRUE(presetsFile().createDirectory());

    juce::String said;
    AnswerFailure(said);
    choosePreset({"Save"});
    EXPECT_TRUE(said.isNotEmpty());
    EXPECT_EQ(shownName(), "Mine*") << "still modified";

    // The string is emptied so that the check below cannot pass on the message of the first
    // failure.
    said.clear();
    // Two windows follow each other here, the dialog and then the message about the failed write,
    // and each needs its own answer registered in advance.
    WhenModal<SaveAsDialog>([](SaveAsDialog& dialog) { modal::Press(dialog, "OK"); });
    AnswerFailure(said);
    choosePreset({"Save As..."});
    EXPECT_TRUE(said.isNotEmpty());
    // The preset from Save As must not stay in the bank when it could not be written, or the list
    // and the file would differ.
    EXPECT_EQ(userNames(), std::vector<std::string>{"Mine"});
    EXPECT_FALSE(button(Bar::kPresetMenu).getToggleState());
}

TEST_F(OvPluginMenuBarTest, SaveWritesIntoTheEditedPresetAfterAnotherHostDeletedTheOneBeforeIt) {
    // The three presets differ in the fifth value of their first row, 2 for "Mine", 3 for "B" and
    // 4 for "C", so the file's text shows which of them a save has touched.
    const std::string b = presets::Header("B") + "1 0 1 6 3 1\n24 0 9 0 0\n";
    const std::string c = presets::Header("C") + "1 0 1 6 4 1\n24 0 9 0 0\n";
    writeUserPresets(kMinePreset + b + c);
    open();
    choosePreset({"User", "B"});
    editAKnob();
    bar().timerCallback();
    ASSERT_EQ(shownName(), "B*");

    // Without "Mine", "B" moves from index 6 to 5 and "C" from 7 to 6. A save that went by the old
    // index 6 would overwrite "C".
    presets::WriteFromAnotherProcess(root.getChildFile("theirs.txt"), presetsFile(), b + c);
    choosePreset({"Save"}); // the menu reads the file again first
    bar().timerCallback();
    EXPECT_EQ(shownName(), "B");
    const std::string saved = presetsFile().loadFileAsString().toStdString();
    // "B" may change its length when it is saved, so "C" is compared from the end of the file and
    // not at a fixed offset.
    EXPECT_NE(saved.substr(0, b.size()), b) << "B took the edit";
    EXPECT_EQ(saved.substr(saved.size() - c.size()), c) << "C is as it was";
    EXPECT_EQ(userNames(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(OvPluginMenuBarTest, APresetChosenInTheMenuIsTheOneChosenThoughAnotherInstanceSavedMeanwhile) {
    // "B" has the crackle stage on and "C" has it off, so one parameter tells later which of the
    // two was loaded.
    const std::string theOthers =
        presets::Header("B") + presets::kVinylCleanRows + presets::Header("C") + presets::kClicksRows;
    writeUserPresets(kMinePreset + theOthers);
    open();
    presets::Instance other = presets::Open();
    // The keys are worked out while all three presets are there, because that is the list the open
    // menu goes on showing.
    const std::vector<int> keys = KeysFor(bar().makePresetMenu(), {"User", "B"});
    button(Bar::kPresetMenu).triggerClick();
    // The wait is tried again as long as it returns false, and is finished when it returns true.
    WindowWaits::add([&] {
        if (juce::Component::getCurrentlyModalComponent() == nullptr) {
            return false; // the menu is not up yet
        }
        // Its message comes while the menu is open, before the choice.
        EXPECT_TRUE(other.mgr->changeUserPresets([&] {
            juce::Array<PresetRecord*> rest;
            EXPECT_TRUE(other.bank->copyUserPresets(rest));
            // Taking "Mine" away moves the others up. The open menu gave "B" the id 7, meaning
            // index 6, and after the reload index 6 is "C"; the choice must therefore be settled
            // by the presets the menu was built from.
            PresetRecordFree(rest.removeAndReturn(0)); // "Mine"
            other.bank->setUserPresets(rest);
        }));
        // The keys come after the other instance has saved, so the choice is made in a menu whose
        // list is already out of date.
        PressKeysInMenu(keys);
        return true;
    });
    DeliverPending(); // the menu, then the reload that waited for it

    bar().timerCallback();
    EXPECT_EQ(shownName(), "B");
    EXPECT_EQ(processor->getParamValue(kPelCrackEnable), 1.0f) << "B's values, not C's";
    EXPECT_EQ(userNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(presetsFile().loadFileAsString().toStdString(), theOthers);
}

TEST_F(OvPluginMenuBarTest, AUserPresetsFileFoundDamagedAtItsTopIsToldOnceBeforeThePresetMenu) {
    // The damage comes before the first preset, so reading gives no presets at all, although a
    // good one follows.
    const std::string damaged = "junk put there by another program\n" + kMinePreset;
    struct Case {
        const char* what;
        bool damagedBeforeOpening;
    };
    // The damage is met either when the editor opens or when the menu reads the file again; in
    // both cases the message is due at the menu's first opening.
    const Case cases[] = {
        {"by the first load", true},
        {"by the preset menu reading it again", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeUserPresets(c.damagedBeforeOpening ? damaged : kMinePreset);
        open();
        if (!c.damagedBeforeOpening) {
            writeUserPresets(damaged);
        }
        // The menu is opened twice on the same damaged file: the first time with the message, the
        // second time without it.
        for (const bool first : {true, false}) {
            juce::String said;
            // No answer is registered in the second round. A message that came again would stay
            // open, and the wait for the last modal window to close would fail.
            if (first) {
                AnswerFailure(said);
            }
            // The menu comes after the message.
            WindowWaits::add([] {
                juce::Component* front = juce::Component::getCurrentlyModalComponent();
                // An alert in front is left to its own answer. The Escape below is meant for the
                // menu, and sent to the alert it would dismiss the text before it was read.
                if (front == nullptr || dynamic_cast<juce::AlertWindow*>(front) != nullptr) {
                    return false;
                }
                modal::SendKey(*front, juce::KeyPress::escapeKey);
                return true;
            });
            // No keys are passed, since the wait above sends the Escape once the menu is really in
            // front.
            ClickAndPress(button(Bar::kPresetMenu), {});
            EXPECT_TRUE(
                DeliverUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
            if (first) {
                EXPECT_TRUE(said.contains(presetsFile().getFullPathName())) << said;
                EXPECT_TRUE(said.contains("line 1")) << said;
            } else {
                EXPECT_TRUE(said.isEmpty()) << "told once";
            }
        }
        EXPECT_TRUE(userNames().empty());
        // An empty list in memory must not be written back, or the user's presets after the damage
        // would be lost.
        EXPECT_EQ(presetsFile().loadFileAsString().toStdString(), damaged) << "the file's bytes stay";
        closeEditor();
    }
}

// ---------------------------------------------------------------------------
// The tools menu

TEST_F(OvPluginMenuBarTest, AltHeldWhileChoosingPreferencesOffersTheLoggingRow) {
    for (const bool alt : {true, false}) {
        SCOPED_TRACE(alt ? "Alt held" : "no Alt");
        open();
        size_t rows = 0;
        WhenModal<OvPrefsDialog>([&rows](OvPrefsDialog& dialog) {
            // The rows are counted inside the dialog, which is closed by the time chooseTool()
            // returns.
            rows = modal::Descendants<juce::ChoicePropertyComponent>(dialog).size();
            modal::Press(dialog, "cancelButton");
        });
        // The modifier state is set just before the choice and cleared right after it, so that it
        // covers the moment the menu command runs and no later click.
        juce::ModifierKeys::currentModifiers =
            alt ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        chooseTool("Preferences");
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        EXPECT_EQ(rows, alt ? 4u : 3u);
        EXPECT_FALSE(button(Bar::kTools).getToggleState());
        closeEditor();
    }
}

TEST_F(OvPluginMenuBarTest, PreferencesAcceptedApplyAtOnce) {
    PelEditor& e = open();
    WhenModal<OvPrefsDialog>([](OvPrefsDialog& dialog) {
        // The meter interval is the third row, and its fourth entry stands for 250 ms; both are
        // reached by position, so a change in the order of rows or entries has to be followed
        // here.
        auto rows = modal::Descendants<juce::ChoicePropertyComponent>(dialog);
        juce::ComboBox* meter = modal::Descendants<juce::ComboBox>(*rows[2]).front();
        meter->setSelectedItemIndex(3); // "250 msec"
        modal::Press(dialog, "okButton");
    });
    chooseTool("Preferences");
    // The editor and its click view have timers of their own, and the new interval must reach both
    // without the editor being opened again.
    EXPECT_EQ(e.getTimerInterval(), 250);
    EXPECT_EQ(e.getClickView().getTimerInterval(), 250);
}

TEST_F(OvPluginMenuBarTest, AMissingManualOpensNothing) {
    open();
    const LogCapture log;
    chooseTool("Open User Manual");
    // The log line proves that the command ran, so the lack of a window below is not just a menu
    // item that was missed.
    EXPECT_TRUE(log.contains("doOpenManual"));
    EXPECT_FALSE(button(Bar::kTools).getToggleState());
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(OvPluginMenuBarTest, TheAboutBoxOpensAndCloses) {
    open();
    // The flag is set inside the dialog's loop; it stays false if the box never appears, which
    // would otherwise go unnoticed.
    bool shown = false;
    WhenModal<AboutDialog>([&shown](AboutDialog& box) {
        shown = box.getName() == "About";
        modal::Press(box, "okButton");
    });
    chooseTool("About");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(button(Bar::kTools).getToggleState());
}

// ---------------------------------------------------------------------------
// The host closing the editor during a menu, a dialog or a message

TEST_F(OvPluginMenuBarTest, EveryMenuDialogAndMessageEndsWhenTheHostClosesTheEditorDuringIt) {
    // A case names a window and how to reach it: the button that opens the menu, the path of items
    // from there, and the step that waits for the window and lets the host act in it.
    struct Case {
        const char* name;
        Bar::Element menu;
        std::vector<std::string> path; ///< empty: the host acts in the menu
        /// Posts the step that finds the window of the case and runs `close` in it.
        std::function<void(std::function<void(juce::Component&)>)> during;
        bool saveFails;
    };
    // The window class of a popup menu is not public, so the menu is found as the component that
    // is modal at the moment, not by its type.
    const auto inMenu = [](std::function<void(juce::Component&)> close) {
        juce::MessageManager::callAsync([close = std::move(close)] {
            juce::Component* menu = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE(menu, nullptr);
            close(*menu);
        });
    };
    // The pointer passed in is null and is never followed; it only carries the type of the window
    // to wait for.
    const auto in = [](auto* type) {
        using W = std::remove_pointer_t<decltype(type)>;
        return [](std::function<void(juce::Component&)> close) {
            WhenModal<W>([close = std::move(close)](W& found) { close(found); });
        };
    };
    const std::vector<Case> cases = {
        {"preset menu", Bar::kPresetMenu, {}, inMenu, false},
        {"tools menu", Bar::kTools, {}, inMenu, false},
        {"Save As dialog", Bar::kPresetMenu, {"Save As..."}, in(static_cast<SaveAsDialog*>(nullptr)), false},
        {"Preset Manager",
         Bar::kPresetMenu,
         {"User Preset Manager"},
         in(static_cast<PresetMgrWindow*>(nullptr)),
         false},
        {"message of a failed save",
         Bar::kPresetMenu,
         {"Save"},
         in(static_cast<juce::AlertWindow*>(nullptr)),
         true},
        {"Preferences", Bar::kTools, {"Preferences"}, in(static_cast<OvPrefsDialog*>(nullptr)), false},
        {"About", Bar::kTools, {"About"}, in(static_cast<AboutDialog*>(nullptr)), false},
    };
    for (const Case& c : cases) {
        // Each window is tried twice: the host closes just the editor, or it removes the processor
        // as well, so that code running after the loop can rely on neither.
        for (const bool processorGoes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (processorGoes ? ", plug-in removed" : ", editor closed"));
            // A failed save leaves a folder where the presets file belongs, so each round starts
            // with a new home before it writes the file.
            freshHome();
            writeUserPresets(kMinePreset);
            open();
            bank().setCurrentPreset(kNumFactory);
            // The edit to a user preset is what enables Save, which the case with the failed save
            // has to choose.
            editAKnob();
            bar().timerCallback();
            if (c.saveFails) {
                // The file is replaced by a folder only after open() has loaded "Mine" from it.
                ASSERT_TRUE(presetsFile().deleteFile() && presetsFile().createDirectory());
            }
            const juce::PopupMenu menu =
                c.menu == Bar::kPresetMenu ? bar().makePresetMenu() : Bar::makeToolsMenu();
            juce::Button& opener = button(c.menu);
            // The click is only queued here. The keys and the closing step are set up next, and
            // the whole chain starts when messages are delivered below; delivering them now would
            // open a menu or dialog with nobody to end it.
            opener.triggerClick();
            if (!c.path.empty()) {
                PressKeysInMenu(KeysFor(menu, c.path));
            }
            bool closed = false;
            c.during([&](juce::Component& running) {
                // The editor goes before the processor it was made for, the order in which a host
                // takes a plug-in down. Both happen deep inside the window's loop, with the bar's
                // own calls still waiting for it to return.
                closeEditor();
                if (processorGoes) {
                    processor.reset();
                }
                closed = true;
                // The check is queued, since the loop cannot return before this step does.
                modal::ExpectLoopEnds(running);
            });
            DeliverUntil([&] { return closed; });
            // The queued check runs here if it has not run yet, along with anything else the
            // closed editor left behind.
            DeliverPending();
            EXPECT_TRUE(closed);
            EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
            // In the rounds that closed just the editor, the processor is still there and goes
            // now; in the others this does nothing.
            processor.reset();
        }
    }
}

TEST_F(FileChooserTest, AnOpenFileChooserClosesWithTheEditorAndCallsNothingBack) {
    for (const char* command : {"Import...", "Export..."}) {
        for (const bool processorGoes : {false, true}) {
            SCOPED_TRACE(std::string(command) + (processorGoes ? ", plug-in removed" : ", editor closed"));
            writeUserPresets(kMinePreset);
            open();
            // The text is read after opening, so the comparison at the end covers just what
            // happens from the chooser on.
            const juce::String before = presetsFile().loadFileAsString();
            choosePreset({command});
            // The chooser is still open after choosePreset() has returned, so the editor can be
            // closed from the test itself, without a step inside a loop.
            ASSERT_NE(modal::FindModal<juce::FileChooserDialogBox>(), nullptr);
            closeEditor();
            if (processorGoes) {
                processor.reset();
            }
            // A callback the chooser had left in the queue would run here, with the editor gone
            // and in half of the rounds the processor too.
            DeliverPending();
            EXPECT_EQ(modal::FindModal<juce::FileChooserDialogBox>(), nullptr);
            EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
            EXPECT_EQ(presetsFile().loadFileAsString(), before);
            processor.reset();
        }
    }
}

} // namespace
