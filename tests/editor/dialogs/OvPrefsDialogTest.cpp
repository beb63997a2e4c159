/*
 * Drives the preferences dialog through the processor's showPrefsDialog, which returns once the
 * dialog has closed. Each test therefore registers its action first; the action reads or changes
 * the rows and then closes the dialog. Afterwards the test checks the returned bool, true for OK,
 * and the keys the processor's preferences hold. Rows are found by their position from top to
 * bottom, and values seen inside the loop are carried out by reference.
 */
#include "plugin/PluginFixture.h"

#include "editor/ModalDriver.h"

#include "OvEditor.h"
#include "config/PluginIdentity.h"
#include "dialogs/OvPrefsDialog.h"
#include "product/ProductIdentity.h"

#include <string>
#include <vector>

namespace {

using namespace plug;

// Compared as an ordered list, so the order of these names counts as well as their presence.
const juce::StringArray kWrittenKeys{"InterfaceScale", "KnobDragMode", "MeterUpdateMsec", "LogLevel"};

/// The product's processor with the base editor, so that the dialog runs
/// with an editor that the host can close under it.
class EditedProcessor : public PelProcessor {
public:
    // The caller of createEditorIfNeeded owns the editor and deletes it; the last test does so
    // while the dialog runs.
    juce::AudioProcessorEditor* createEditor() override { return new OvEditor(this); }
    bool hasEditor() const override { return true; }
};

/// What the rows' choosers show, top to bottom.
std::vector<std::string> RowTexts(OvPrefsDialog& dialog) {
    // A row whose value is none of its choices gives an empty string, so the result still has one
    // entry for each row.
    std::vector<std::string> texts;
    for (auto* row : modal::Descendants<juce::ChoicePropertyComponent>(dialog)) {
        texts.push_back(modal::Descendants<juce::ComboBox>(*row).front()->getText().toStdString());
    }
    return texts;
}

/// Picks `text` in row `row` as the user does in its list.
void Choose(OvPrefsDialog& dialog, size_t row, const juce::String& text) {
    // A failed assertion leaves this helper but not the caller's action, which goes on to close
    // the dialog, so the loop still ends.
    auto rows = modal::Descendants<juce::ChoicePropertyComponent>(dialog);
    ASSERT_LT(row, rows.size());
    juce::ComboBox* chooser = modal::Descendants<juce::ComboBox>(*rows[row]).front();
    for (int i = 0; i < chooser->getNumItems(); ++i) {
        if (chooser->getItemText(i) == text) {
            // JUCE notifies listeners by default here, so the row learns of the choice as it does
            // when the user picks it.
            chooser->setSelectedItemIndex(i);
            return;
        }
    }
    ADD_FAILURE() << "no choice " << text;
}

// The logging row comes last, so this index holds whether that row is shown or hidden.
constexpr size_t kMeterRow = 2;

class OvPrefsDialogTest : public PluginTest {
protected:
    /// The preference keys the processor holds, in the order they were written.
    static juce::StringArray StoredKeys(OvProcessor& p) {
        return p.getPrefs()->getAllProperties().getAllKeys();
    }
    // The fallback of -1 is no value the tests expect, so a stored LogLevel of 0 can be told from
    // a key that was not written.
    static int Stored(OvProcessor& p, const char* key) { return p.getPrefs()->getIntValue(key, -1); }
};

TEST_F(OvPrefsDialogTest, ANewInstallationShowsTheDefaultsAndOkWritesAllFourKeysInOrder) {
    struct Case {
        bool showLogging;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {true, {"100%", "Vertical", "50 msec", "None"}},
        {false, {"100%", "Vertical", "50 msec"}}, // the hidden level is written all the same
    };
    for (const Case& c : cases) {
        auto p = MakeProcessor();
        std::vector<std::string> rows;
        modal::WhileModal<OvPrefsDialog>([&](OvPrefsDialog& dialog) {
            rows = RowTexts(dialog);
            EXPECT_EQ(dialog.getName(), "Preferences");
            // Cancel on the left, OK on the right, 12 pixels below the rows.
            auto* content = dialog.getContentComponent();
            // The content is as high as the rows plus 48: a gap of 12, a button of 24 and 12 below
            // it. Across, OK ends at 296 + 80 = 376, which leaves the same 24 on the right as
            // Cancel has on the left.
            const int h = modal::Descendants<juce::PropertyPanel>(dialog).front()->getTotalContentHeight();
            EXPECT_EQ(content->getLocalBounds(), juce::Rectangle<int>(0, 0, 400, h + 48));
            EXPECT_EQ(modal::FindButton(dialog, "okButton")->getBounds(),
                      juce::Rectangle<int>(296, h + 12, 80, 24));
            EXPECT_EQ(modal::FindButton(dialog, "cancelButton")->getBounds(),
                      juce::Rectangle<int>(24, h + 12, 80, 24));
            modal::Press(dialog, "okButton");
        });
        EXPECT_TRUE(p->showPrefsDialog(c.showLogging));
        EXPECT_EQ(rows, c.rows) << "logging row " << c.showLogging;
        EXPECT_EQ(StoredKeys(*p), kWrittenKeys);
        EXPECT_EQ(Stored(*p, "InterfaceScale"), 100);
        EXPECT_EQ(Stored(*p, "KnobDragMode"), 2);
        EXPECT_EQ(Stored(*p, "MeterUpdateMsec"), 50);
        EXPECT_EQ(Stored(*p, "LogLevel"), 0);
    }
}

TEST_F(OvPrefsDialogTest, StoredValuesShowClampedAndOneThatIsNoChoiceIsWrittenBackAsItStands) {
    // Written before the processor is made, so that it starts with these values.
    writePrefs(
        {{"InterfaceScale", "110"}, {"KnobDragMode", "9"}, {"MeterUpdateMsec", "5"}, {"LogLevel", "4"}});
    auto p = MakeProcessor();
    std::vector<std::string> rows;
    modal::WhileModal<OvPrefsDialog>([&](OvPrefsDialog& dialog) {
        rows = RowTexts(dialog);
        modal::Press(dialog, "okButton");
    });
    EXPECT_TRUE(p->showPrefsDialog(true));
    // 110 % and 20 ms (5 clamped) are none of the choices: their rows show none.
    EXPECT_EQ(rows, (std::vector<std::string>{"", "Horizontal & Vertical", "", "Debug"}));
    // OK stores the value held, not what the row shows. 110 is within range and stays although its
    // row is empty, while the clamped values replace the stored ones: 9 becomes 3 and 5 becomes
    // 20.
    EXPECT_EQ(Stored(*p, "InterfaceScale"), 110);
    EXPECT_EQ(Stored(*p, "KnobDragMode"), 3);
    EXPECT_EQ(Stored(*p, "MeterUpdateMsec"), 20);
    EXPECT_EQ(Stored(*p, "LogLevel"), 4);
}

TEST_F(OvPrefsDialogTest, AChoiceIsWrittenOnOk) {
    auto p = MakeProcessor();
    modal::WhileModal<OvPrefsDialog>([](OvPrefsDialog& dialog) {
        Choose(dialog, kMeterRow, "250 msec");
        modal::Press(dialog, "okButton");
    });
    EXPECT_TRUE(p->showPrefsDialog(false));
    EXPECT_EQ(Stored(*p, "MeterUpdateMsec"), 250);
    // The getter must agree with the stored key, so the choice is in effect at once.
    EXPECT_EQ(p->getPrefMeterUpdateMsec(), 250);
}

TEST_F(OvPrefsDialogTest, CancelTheCloseButtonAndEscapeDiscardTheChoicesAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(OvPrefsDialog&)> close;
    };
    const Case cases[] = {
        {"Cancel", [](OvPrefsDialog& d) { modal::Press(d, "cancelButton"); }},
        {"close button", [](OvPrefsDialog& d) { d.getCloseButton()->triggerClick(); }},
        {"Escape", [](OvPrefsDialog& d) { modal::SendKey(d, juce::KeyPress::escapeKey); }},
    };
    for (const Case& c : cases) {
        auto p = MakeProcessor();
        modal::WhileModal<OvPrefsDialog>([&](OvPrefsDialog& dialog) {
            // Something must have been changed first, or a dialog that wrote on closing could not
            // be told from one that discards.
            Choose(dialog, kMeterRow, "250 msec");
            c.close(dialog);
        });
        EXPECT_FALSE(p->showPrefsDialog(true)) << c.name;
        // A new installation holds no keys, so even defaults written on cancelling would show up
        // here.
        EXPECT_TRUE(StoredKeys(*p).isEmpty()) << c.name;
    }
}

TEST_F(OvPrefsDialogTest, ReturnLeavesTheDialogOpen) {
    auto p = MakeProcessor();
    modal::WhileModal<OvPrefsDialog>([](OvPrefsDialog& dialog) {
        modal::SendKey(dialog, juce::KeyPress::returnKey);
        // Handled after anything the key may have set going.
        modal::WhileModal<OvPrefsDialog>([](OvPrefsDialog& stillOpen) {
            EXPECT_TRUE(stillOpen.isVisible());
            modal::Press(stillOpen, "cancelButton");
        });
    });
    // False comes from the Cancel press and would not by itself show that Return was ignored; the
    // visibility check inside the action does that.
    EXPECT_FALSE(p->showPrefsDialog(false));
    EXPECT_TRUE(StoredKeys(*p).isEmpty());
}

TEST_F(OvPrefsDialogTest, ClosingTheEditorOrRemovingThePluginDuringTheDialogEndsItAsCancelled) {
    struct Case {
        const char* name;
        bool withEditor;
        bool processorGoes;
    };
    const Case cases[] = {
        {"editor closed", true, false},
        {"plug-in removed", true, true}, // as a host does: the editor first, then the processor
        // Nothing ends the loop then but the user, whose OK must find nothing to write to.
        {"processor deleted without an editor, then OK", false, true},
    };
    for (const Case& c : cases) {
        auto p = MakeProcessorOf<EditedProcessor>();
        juce::AudioProcessorEditor* editor = c.withEditor ? p->createEditorIfNeeded() : nullptr;
        modal::WhileModal<OvPrefsDialog>([&](OvPrefsDialog& dialog) {
            Choose(dialog, kMeterRow, "250 msec");
            // Deletes nothing when the case has no editor, since the pointer is null then. With
            // one, it must go before the processor, as JUCE requires.
            delete editor;
            if (c.processorGoes) {
                p.reset();
            }
            if (c.withEditor) {
                modal::ExpectLoopEnds(dialog);
            } else {
                modal::Press(dialog, "okButton");
            }
        });
        // The action may empty p while showPrefsDialog is still running, so the call goes through
        // a plain pointer and p is tested afterwards to see whether the processor survived.
        OvProcessor* const processor = p.get();
        EXPECT_FALSE(processor->showPrefsDialog(true)) << c.name;
        if (p) {
            EXPECT_TRUE(StoredKeys(*p).isEmpty()) << c.name;
            continue;
        }
        // With the processor gone its preferences can no longer be asked, so the file is read
        // afresh. A file that was not created gives an empty set too.
        const juce::File file = getPrefsFile(kProductName);
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        EXPECT_TRUE(juce::PropertiesFile(file, options).getAllProperties().getAllKeys().isEmpty()) << c.name;
    }
}

} // namespace
