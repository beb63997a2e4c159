// The Save As dialog in its own modal loop: how each way of closing it
// decides, that a name typed into it is the name the presets file gives
// back, and the host closing the editor while it runs.

#include "editor/ModalDriver.h"
#include "editor/dialogs/DialogOwner.h"

#include "dialogs/SaveAsDialog.h"
#include "presets/PresetFile.h"
#include "presets/PresetRecord.h"
#include "product/ProductIdentity.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int32_t kValues = 11;

// Takes the first text editor found in the dialog's tree. front() on an empty result is undefined,
// so the dialog must hold at least one, and the reference is good only while the dialog exists.
juce::TextEditor& NameField(SaveAsDialog& dialog) {
    return *modal::Descendants<juce::TextEditor>(dialog).front();
}

/// The name a record of this name has once written to a presets file and read back.
std::string ReadBack(const juce::File& file, const juce::String& name) {
    PresetRecordHandle record(PresetRecordCreate(name.toRawUTF8(), kProductName, kProductVersion, kValues));
    // Mode "w" empties the file first, so each call reads back its own record even though the
    // cases share one path.
    std::FILE* out = std::fopen(file.getFullPathName().toRawUTF8(), "w");
    EXPECT_TRUE(PresetFileWrite(out, record.get()));
    // Closing flushes the buffered text; the second fopen would otherwise see an incomplete file.
    std::fclose(out);

    PresetRecordList list;
    // The list is a plain local without an initialiser, so it is set up here before the reader
    // adds to it and before head is tested.
    RecordListInit(&list);
    std::FILE* in = std::fopen(file.getFullPathName().toRawUTF8(), "r");
    EXPECT_TRUE(PresetFileRead(in, &list, nullptr));
    std::fclose(in);
    // The name is copied into a std::string before the list that owns the record is freed. An
    // empty list gives "(none)", which fails the caller's comparison instead of dereferencing
    // null.
    std::string read = list.head != nullptr ? PresetRecordGetName(list.head) : "(none)";
    PresetRecordListFree(&list);
    return read;
}

class SaveAsDialogTest : public plug::PluginTest {
protected:
    ModalGuard guard;
};

TEST_F(SaveAsDialogTest, OkAndReturnGiveTheTypedNameAndEveryOtherWayOutCancels) {
    struct Case {
        const char* name;
        std::function<void(SaveAsDialog&)> end;
        bool accepted;
    };
    const Case cases[] = {
        {"OK", [](SaveAsDialog& d) { modal::Press(d, "OK"); }, true},
        {"Return", [](SaveAsDialog& d) { modal::SendKey(d, juce::KeyPress::returnKey); }, true},
        {"Cancel", [](SaveAsDialog& d) { modal::Press(d, "cancelButton"); }, false},
        {"Escape", [](SaveAsDialog& d) { modal::SendKey(d, juce::KeyPress::escapeKey); }, false},
        {"close button", [](SaveAsDialog& d) { d.getCloseButton()->triggerClick(); }, false},
    };
    for (const Case& c : cases) {
        // Set up before the dialog exists: the callback runs later, inside the showSaveAsDialog
        // call below, which does not return until the modal loop has ended.
        modal::WhileModal<SaveAsDialog>([&](SaveAsDialog& dialog) {
            EXPECT_EQ(dialog.getName(), "Save As");
            EXPECT_TRUE(NameField(dialog).isEmpty()) << c.name;
            modal::Type(dialog, "Dusty 78");
            c.end(dialog);
            modal::ExpectLoopEnds(dialog);
        });
        // The start value shows whether the dialog wrote to the caller's string: accepting
        // replaces it, while cancelling must leave "before" in place although a name had been
        // typed.
        juce::String name = "before";
        EXPECT_EQ(showSaveAsDialog(guard, name), c.accepted) << c.name;
        EXPECT_EQ(name, c.accepted ? "Dusty 78" : "before") << c.name;
    }
}

TEST_F(SaveAsDialogTest, ANameIsShownAsThePresetsFileGivesItBack) {
    const std::string longest(kPresetTextMaxBytes, 'a');
    struct Case {
        const char* name;
        juce::String typed;
        bool pasted;
        std::string stored;
    };
    // The limit counts bytes, not characters. In the last case the limit less one in 'a's is
    // followed by a two-byte character, one byte too many, so that character is dropped whole and
    // the result is one byte short of the limit. In the pasted case CR, LF and tab each become one
    // space, hence the two spaces after "Side A".
    const Case cases[] = {
        {"quotes", "Side \"A\"", false, "Side 'A'"},
        {"line break and tab pasted", "Side A\r\nSide\tB", true, "Side A  Side B"},
        {"too long", juce::String(longest) + "bc", false, longest},
        {"a character that the limit would split",
         juce::String(longest.substr(1)) + juce::String::fromUTF8("\xC3\xA9"), true, longest.substr(1)},
    };
    const juce::File file = root.getChildFile("names.txt");
    for (const Case& c : cases) {
        juce::String shown;
        modal::WhileModal<SaveAsDialog>([&](SaveAsDialog& dialog) {
            juce::TextEditor& field = NameField(dialog);
            // Pasted text enters in one call, so its line break reaches the field as text, where a
            // Return key press would accept the dialog.
            if (c.pasted) {
                field.insertTextAtCaret(c.typed);
            } else {
                modal::Type(dialog, c.typed);
            }
            // Taken while the dialog is still open, since the field belongs to it and is out of
            // reach once the loop has ended.
            shown = field.getText();
            modal::Press(dialog, "OK");
            modal::ExpectLoopEnds(dialog);
        });
        juce::String name;
        ASSERT_TRUE(showSaveAsDialog(guard, name)) << c.name;
        EXPECT_EQ(shown.toStdString(), c.stored) << c.name;
        EXPECT_EQ(name.toStdString(), c.stored) << c.name;
        EXPECT_EQ(ReadBack(file, name), c.stored) << c.name;
    }
}

TEST_F(SaveAsDialogTest, TheHostClosingTheEditorEndsItAsCancelled) {
    dialogs::DialogOwner owner;
    modal::WhileModal<SaveAsDialog>([&](SaveAsDialog& dialog) {
        modal::Type(dialog, "Dusty");
        // Called from within the dialog's own loop, so the editor goes away while showSaveAsDialog
        // is still on the stack. The dialog runs under this owner's guard, not the fixture's,
        // which is how the closing reaches it.
        owner.close(true);
        modal::ExpectLoopEnds(dialog);
    });
    juce::String name = "before";
    EXPECT_FALSE(showSaveAsDialog(owner.guard(), name));
    EXPECT_EQ(name, "before");
}

} // namespace
