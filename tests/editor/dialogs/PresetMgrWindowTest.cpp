// The Preset Manager window, driven in its own modal loop as the user drives
// it: rows clicked, buttons pressed, keys typed; and the host closing the
// editor while it, or its Rename dialog, runs.

#include "editor/ModalDriver.h"
#include "editor/dialogs/DialogOwner.h"

#include "dialogs/PresetMgrWindow.h"
#include "dialogs/RenameDialog.h"
#include "presets/PresetRecord.h"
#include "product/ProductIdentity.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr int kNone = -1; ///< no row
constexpr int32_t kValues = 11;

/// Records named `names`, in order, as the bank hands its copies to the window.
juce::Array<PresetRecord*> Records(const Names& names) {
    // The array holds plain pointers and frees nothing itself. Whoever ends up with the records
    // must pass them to Free once.
    juce::Array<PresetRecord*> records;
    for (const std::string& name : names) {
        records.add(PresetRecordCreate(name.c_str(), kProductName, kProductVersion, kValues));
    }
    return records;
}

Names NamesOf(const juce::Array<PresetRecord*>& records) {
    Names names;
    for (const PresetRecord* record : records) {
        names.emplace_back(PresetRecordGetName(record));
    }
    return names;
}

/// What the caller does with the records the window hands back when it keeps none.
void Free(const juce::Array<PresetRecord*>& records) {
    // The array keeps its pointers, which are dangling from here on, so names have to be read
    // before this call.
    for (PresetRecord* record : records) {
        PresetRecordFree(record);
    }
}

juce::ListBox& List(juce::Component& window) {
    return *modal::Descendants<juce::ListBox>(window).front();
}

void ClickRow(PresetMgrWindow& window, int row, int clicks = 1) {
    juce::ListBox& list = List(window);
    // Passing true asks for the row's position relative to the list box itself, scrolling
    // included, which matches a click aimed at the list.
    modal::Click(list, list.getRowPosition(row, true).getCentre(), clicks);
}

/// The name field of the front Rename dialog.
juce::TextEditor& NameField(RenameDialog& dialog) {
    return *modal::Descendants<juce::TextEditor>(dialog).front();
}

/// What a run of the window left.
struct Managed {
    ModalGuard::Outcome outcome;
    Names names; ///< of the records the window handed back, in its order
    int selected = kNone;
};

/// Runs the window on records named `names` with `act` inside its loop,
/// after a click on row `select` unless it is kNone. `act` ends the loop.
Managed RunManager(ModalGuard& guard, const Names& names, int select,
                   const std::function<void(PresetMgrWindow&)>& act) {
    PresetMgrWindow window(guard);
    // The records made here have no other holder: what the window hands back after the loop is
    // freed below, and a record deleted in the window is no longer among them.
    window.setPresets(Records(names));
    modal::WhileModal<PresetMgrWindow>([&](PresetMgrWindow& w) {
        if (select != kNone) {
            ClickRow(w, select);
        }
        act(w);
    });
    Managed run;
    run.outcome = guard.runModalLoop(window);
    const juce::Array<PresetRecord*> handedBack = window.getPresets();
    // The names are copied out before the records are freed, and the selection is read while the
    // window still exists.
    run.names = NamesOf(handedBack);
    run.selected = List(window).getSelectedRow();
    Free(handedBack);
    return run;
}

/// Presses `button`, then OK once the press has been handled.
std::function<void(PresetMgrWindow&)> PressThenOk(const char* button) {
    // The lambda keeps the pointer, not the text, so the name must outlive it. The callers pass
    // string literals.
    return [button](PresetMgrWindow& w) {
        modal::Press(w, button);
        modal::Press(w, "okButton");
        modal::ExpectLoopEnds(w);
    };
}

const Names kABC{"A", "B", "C"};

class PresetMgrWindowTest : public plug::PluginTest {
protected:
    // Shared by all the runs within a test, so a finished loop must leave it ready for the next
    // one.
    ModalGuard guard;
};

TEST_F(PresetMgrWindowTest, DeletingFreesTheSelectedPresetAndSelectsTheOneNowInItsPlaceOrTheNewLast) {
    // Needs a case that selects a row, because without that click the list would not have the
    // focus and the key would not reach it.
    const auto deleteKey = [](PresetMgrWindow& w) {
        modal::SendKey(w, juce::KeyPress::deleteKey); // the click gave the list the focus
        modal::Press(w, "okButton");
        modal::ExpectLoopEnds(w);
    };
    struct Case {
        const char* name;
        Names presets;
        int select;
        std::function<void(PresetMgrWindow&)> act;
        Names left;
        int selected;
    };
    // Deleting row 2 of three leaves rows 0 and 1, so the selection drops to 1. Deleting row 0
    // keeps the selection at 0, where B now stands. Deleting the only row leaves no selection, -1.
    const Case cases[] = {
        {"the only one", {"A"}, 0, PressThenOk("deleteButton"), {}, kNone},
        {"the last of three", kABC, 2, PressThenOk("deleteButton"), {"A", "B"}, 1},
        {"the first of three", kABC, 0, PressThenOk("deleteButton"), {"B", "C"}, 0},
        {"the Delete key", kABC, 2, deleteKey, {"A", "B"}, 1},
    };
    for (const Case& c : cases) {
        const Managed run = RunManager(guard, c.presets, c.select, c.act);
        EXPECT_EQ(run.outcome, (ModalGuard::Outcome{kModalOk, false})) << c.name;
        EXPECT_EQ(run.names, c.left) << c.name;
        EXPECT_EQ(run.selected, c.selected) << c.name;
    }
}

TEST_F(PresetMgrWindowTest, MoveUpAndDownCarryTheSelectedPresetOneRowButNotPastEitherEnd) {
    struct Case {
        int select;
        const char* button;
        Names order;
        int selected;
    };
    // The selection follows the preset: B moved up from row 1 is selected at row 0. At either end
    // the order and the selection both stay as they were.
    const Case cases[] = {
        {1, "upButton", {"B", "A", "C"}, 0},
        {0, "upButton", kABC, 0},
        {1, "downButton", {"A", "C", "B"}, 2},
        {2, "downButton", kABC, 2},
    };
    for (const Case& c : cases) {
        const Managed run = RunManager(guard, kABC, c.select, PressThenOk(c.button));
        EXPECT_EQ(run.names, c.order) << c.button << " from row " << c.select;
        EXPECT_EQ(run.selected, c.selected) << c.button << " from row " << c.select;
    }
}

TEST_F(PresetMgrWindowTest, WithNoRowSelectedTheButtonsDoNothingAndRenameOpensNoDialog) {
    for (const char* button : {"renameButton", "deleteButton", "upButton", "downButton"}) {
        const Managed run = RunManager(guard, kABC, kNone, [button](PresetMgrWindow& w) {
            modal::Press(w, button);
            // Handled after the press: a Rename dialog would be in front then.
            juce::MessageManager::callAsync([&w] {
                if (auto* rename = modal::FindModal<RenameDialog>()) {
                    ADD_FAILURE() << "a Rename dialog opened";
                    // Ends the unexpected dialog's own loop; otherwise the test would hang there
                    // instead of failing.
                    rename->exitModalState(kModalCancel);
                }
                modal::Press(w, "okButton");
                modal::ExpectLoopEnds(w);
            });
        });
        EXPECT_EQ(run.names, kABC) << button;
        EXPECT_EQ(run.selected, kNone) << button;
    }
}

TEST_F(PresetMgrWindowTest, ADoubleClickOpensRenameForItsRowAndOnlyOkStoresTheNewName) {
    struct Case {
        const char* name;
        std::function<void(RenameDialog&)> end;
        Names names;
    };
    const Case cases[] = {
        {"OK", [](RenameDialog& d) { modal::Press(d, "OK"); }, {"A", "Dusty", "C"}},
        {"Return",
         [](RenameDialog& d) { modal::SendKey(d, juce::KeyPress::returnKey); },
         {"A", "Dusty", "C"}},
        {"Cancel", [](RenameDialog& d) { modal::Press(d, "cancelButton"); }, kABC},
        {"Escape", [](RenameDialog& d) { modal::SendKey(d, juce::KeyPress::escapeKey); }, kABC},
    };
    for (const Case& c : cases) {
        const Managed run = RunManager(guard, kABC, kNone, [&](PresetMgrWindow& w) {
            // Registered before the double click, because ClickRow does not return while Rename is
            // open and nothing could act on it afterwards.
            modal::WhileModal<RenameDialog>([&](RenameDialog& rename) {
                juce::TextEditor& field = NameField(rename);
                EXPECT_EQ(field.getText(), "B") << c.name;
                // The whole name is highlighted, which is why typing replaces it; without the
                // selection the typed letters would be added to B.
                EXPECT_EQ(field.getHighlightedText(), "B") << c.name;
                modal::Type(rename, "Dusty"); // in place of the selected name
                c.end(rename);
                modal::ExpectLoopEnds(rename);
            });
            ClickRow(w, 1, 2); // returns once Rename has closed
            // The manager is accepted in all four cases, so a difference in the names comes from
            // how Rename ended.
            modal::Press(w, "okButton");
            modal::ExpectLoopEnds(w);
        });
        EXPECT_EQ(run.names, c.names) << c.name;
    }
}

TEST_F(PresetMgrWindowTest, ARenameThenCancelInTheManagerChangesOnlyTheCopiesItWasGiven) {
    const juce::Array<PresetRecord*> kept = Records(kABC);
    juce::Array<PresetRecord*> copies;
    for (const PresetRecord* record : kept) {
        // The originals stand for the records the caller keeps, and the window works on clones.
        // The two sets are separate allocations, so both are freed at the end.
        copies.add(PresetRecordClone(record));
    }
    PresetMgrWindow window(guard);
    window.setPresets(copies);
    modal::WhileModal<PresetMgrWindow>([](PresetMgrWindow& w) {
        ClickRow(w, 0);
        // Unlike the double click, this press does not wait for the dialog, so the action for
        // Rename can be registered after it.
        modal::Press(w, "renameButton");
        modal::WhileModal<RenameDialog>([&w](RenameDialog& rename) {
            modal::Type(rename, "Dusty");
            modal::Press(rename, "OK");
            // Both windows are finished from this inner action, since the outer one has nothing
            // left to run. Rename's OK is pressed first, so the new name is stored before the
            // manager is cancelled.
            modal::Press(w, "cancelButton");
            modal::ExpectLoopEnds(w);
        });
    });
    EXPECT_EQ(guard.runModalLoop(window).result, kModalCancel);
    EXPECT_EQ(NamesOf(kept), kABC);
    // Cancelling does not undo the rename in the copies. It is up to the caller to drop them when
    // the result is not OK.
    EXPECT_EQ(NamesOf(window.getPresets()), (Names{"Dusty", "B", "C"}));
    Free(window.getPresets());
    Free(kept);
}

TEST_F(PresetMgrWindowTest, TheHostClosingTheEditorEndsTheWindowOrItsRenameAsCancelledAndFreesNothing) {
    struct Case {
        const char* name;
        bool duringRename;
    };
    for (const Case& c : {Case{"manager", false}, Case{"Rename", true}}) {
        // Made anew for each case, because closing the editor uses it up.
        dialogs::DialogOwner owner;
        const Managed run = RunManager(owner.guard(), kABC, kNone, [&](PresetMgrWindow& w) {
            if (!c.duringRename) {
                owner.close();
                modal::ExpectLoopEnds(w);
                return;
            }
            modal::WhileModal<RenameDialog>([&](RenameDialog& rename) {
                modal::Type(rename, "Dusty");
                owner.close();
                modal::ExpectLoopEnds(rename);
                // Closing the editor once must end both loops, the inner Rename and the manager
                // beneath it.
                modal::ExpectLoopEnds(w);
            });
            ClickRow(w, 1, 2);
        });
        EXPECT_EQ(run.outcome, (ModalGuard::Outcome{kModalCancel, true})) << c.name;
        // The typed name was not accepted, so B remains, and all three records are still there for
        // RunManager to free.
        EXPECT_EQ(run.names, kABC) << c.name;
    }
}

} // namespace
