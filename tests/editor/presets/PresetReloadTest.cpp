// Which preset is current after the user presets change elsewhere: another
// instance of the process (its change message), another process writing the
// file (read again as the preset menu reads it), or the Preset Manager. A
// Save must write into the preset that the user edited, or into none.

#include "editor/presets/PresetFixture.h"

#include "editor/ModalDriver.h"

#include "dialogs/PresetMgrWindow.h"
#include "dialogs/RenameDialog.h"

#include "processor/PelParamIndex.h"

#include <cstdio>

namespace {

using namespace presets;

/// A preset as the file stores it.
struct Stored {
    std::string name;
    std::vector<float> values;
    bool operator==(const Stored&) const = default;
};
using Presets = std::vector<Stored>;

/// The file's text, as the product writes it.
std::string TextOf(const Presets& presets) {
    std::string text;
    for (const Stored& p : presets) {
        text += Header(p.name, "Pellago 6", static_cast<int>(p.values.size()));
        for (size_t i = 0; i < p.values.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(p.values[i]));
            const bool rowEnds = i % 6 == 5 || i + 1 == p.values.size();
            text += number + std::string(rowEnds ? "\n" : " ");
        }
    }
    return text;
}

juce::Array<PresetRecord*> RecordsOf(const Presets& presets) {
    juce::Array<PresetRecord*> records;
    for (const Stored& p : presets) {
        PresetRecord* record =
            PresetRecordCreate(p.name.c_str(), "Pellago 6", 604, static_cast<int>(p.values.size()));
        PresetRecordSetValues(p.values.data(), record);
        records.add(record);
    }
    return records;
}

/// Factory preset 0 with its click time changed, so that no two presets and
/// no factory preset are alike.
std::vector<float> WithClickTime(float ms) {
    std::vector<float> values = FactoryValues(kVinylClean);
    values[kPelClickTime] = ms;
    return values;
}

const Presets kABC = {{"A", WithClickTime(2)}, {"B", WithClickTime(3)}, {"C", WithClickTime(4)}};
constexpr int kB = 1; ///< B's place among the user presets
/// What the user turns the click threshold to: no preset holds it.
constexpr float kEditedThresh = 11.0f;

/// The presets as a Save leaves them: the edit in the preset at `position`,
/// or in none when it is -1.
Presets Saved(Presets presets, int position, const std::vector<float>& edit) {
    if (position >= 0) {
        presets[static_cast<size_t>(position)].values = edit;
    }
    return presets;
}

/// What the menu offers: "Save" for a modified user preset.
bool SaveOffered(const Instance& in) {
    return in.mgr->canSaveCurrentPreset() && in.mgr->isFirstBankModified();
}

class PresetReloadTest : public PresetTest {
protected:
    /// A window on A, B and C in which the user selected B and turned a knob:
    /// it shows "B*".
    Instance openEditingB() {
        writePresets(TextOf(kABC));
        Instance in = Open();
        in.mgr->selectPreset(kNumFactory + kB);
        in.processor->setParamValue(kPelClickThresh, kEditedThresh);
        in.mgr->updateBanks();
        EXPECT_EQ(in.shownName(), "B*");
        return in;
    }

    enum class Writer { kAnotherInstance, kAnotherProcess };

    /// The presets become `after` by another instance's save or another
    /// program's, and `here` takes them in as it would.
    void changeElsewhere(Writer writer, Instance& here, const Presets& after) {
        if (writer == Writer::kAnotherInstance) {
            Instance other = Open();
            ASSERT_TRUE(other.mgr->changeUserPresets([&] {
                juce::Array<PresetRecord*> records = RecordsOf(after);
                other.bank->setUserPresets(records);
            }));
            deliverChangeMessages();
        } else {
            WriteFromAnotherProcess(root.getChildFile("theirs.txt"), presetsFile(), TextOf(after));
            ASSERT_TRUE(here.mgr->reloadUserPresetsIfChanged()); // the preset menu opening
        }
        ASSERT_EQ(presetsText(), TextOf(after));
        ASSERT_EQ(here.userNames().size(), after.size());
    }
};

struct Elsewhere {
    const char* what;
    Presets after;
    int current; ///< where the edited preset stands after; -1 when it is gone
};

TEST_F(PresetReloadTest, AfterAReloadTheCurrentPresetIsTheSamePresetWhereverItNowStandsOrNone) {
    const Stored& a = kABC[0];
    const Stored& b = kABC[1];
    const Stored& c = kABC[2];
    Stored bChanged = b;
    bChanged.values[kPelCrackThresh] = 20.0f;
    const Stored otherB{"B", WithClickTime(5)};
    const Elsewhere cases[] = {
        {"the preset before it deleted", {b, c}, 0},
        {"it moved below the next", {a, c, b}, 2},
        {"a preset added before it", {{"New", WithClickTime(6)}, a, b, c}, 2},
        {"its values changed", {a, bChanged, c}, 1},
        {"another of its name added before it", {a, otherB, b, c}, 2},
        {"it deleted", {a, c}, -1},
        {"it renamed", {a, {"B2", b.values}, c}, -1},
    };
    for (const Writer writer : {Writer::kAnotherInstance, Writer::kAnotherProcess}) {
        for (const Elsewhere& e : cases) {
            SCOPED_TRACE(std::string(e.what) + (writer == Writer::kAnotherInstance ? ", by another instance"
                                                                                   : ", by another process"));
            Instance here = openEditingB();
            const std::vector<float> edited = here.activeValues();

            changeElsewhere(writer, here, e.after);
            here.mgr->updateBanks(); // the tool bar's next tick
            const bool gone = e.current < 0;
            EXPECT_EQ(here.activeValues(), edited) << "the edit stays in the window";
            EXPECT_EQ(here.values(), edited);
            EXPECT_EQ(here.shownName(), gone ? "" : "B*");
            EXPECT_EQ(SaveOffered(here), !gone);
            if (!gone) {
                EXPECT_EQ(here.bank->getCurrentIndex(), kNumFactory + e.current);
            }

            ASSERT_TRUE(here.mgr->saveCurrentUserPreset()); // as "Save" would
            EXPECT_EQ(presetsText(), TextOf(Saved(e.after, e.current, edited)))
                << "only the edited preset takes the edit";
            EXPECT_EQ(here.shownName(), gone ? "" : "B");
        }
    }
}

/// A place that holds a preset while another one is current.
struct Holder {
    const char* what;
    void (*putAway)(Instance& in); ///< after the edit of B: something else becomes current
    void (*bringBack)(Instance& in);
};

TEST_F(PresetReloadTest, TheOtherSetAndAnUndoRecordBringBackTheirOwnPresetAfterAReload) {
    const Holder holders[] = {
        {"set A, while set B holds another preset",
         [](Instance& in) {
             in.mgr->copyActiveToOther();
             in.mgr->selectSetB();
             in.mgr->selectPreset(kNumFactory + 2); // C
         },
         [](Instance& in) { in.mgr->selectSetA(); }},
        {"the undo record, after another preset was chosen",
         [](Instance& in) { in.mgr->selectPreset(kNumFactory + 2); }, [](Instance& in) { in.mgr->Undo(); }},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        Instance here = openEditingB();
        const std::vector<float> edited = here.activeValues();
        h.putAway(here);
        here.mgr->updateBanks();
        ASSERT_EQ(here.shownName(), "C");

        Instance other = Open();
        ASSERT_TRUE(other.mgr->changeUserPresets([&] {
            juce::Array<PresetRecord*> rest = RecordsOf({kABC[1], kABC[2]}); // A deleted
            other.bank->setUserPresets(rest);
        }));
        deliverChangeMessages();
        h.bringBack(here);
        here.mgr->updateBanks();

        EXPECT_EQ(here.values(), edited);
        EXPECT_EQ(here.shownName(), "B*");
        ASSERT_TRUE(SaveOffered(here));
        ASSERT_TRUE(here.mgr->saveCurrentUserPreset());
        EXPECT_EQ(presetsText(), TextOf({{"B", edited}, kABC[2]}));
    }
}

/// Selects a row of the window's list as a click would.
void SelectRow(PresetMgrWindow& window, int row) {
    modal::Descendants<juce::ListBox>(window).front()->selectRow(row);
}

/// What the user does in the Preset Manager before OK.
struct WindowEdit {
    const char* what;
    void (*edit)(PresetMgrWindow& window);
    Presets after;
    int current; ///< where the edited preset stands after; -1 when it is gone
    const char* shown;
};

TEST_F(PresetReloadTest, AfterThePresetManagerTheCurrentPresetIsTheOneTheUserEditedWhereverItWentOrNone) {
    const WindowEdit cases[] = {
        {"it moved down",
         [](PresetMgrWindow& w) {
             SelectRow(w, kB);
             modal::Press(w, "downButton");
         },
         {kABC[0], kABC[2], kABC[1]},
         2,
         "B*"},
        {"the preset before it deleted",
         [](PresetMgrWindow& w) {
             SelectRow(w, 0);
             modal::Press(w, "deleteButton");
         },
         {kABC[1], kABC[2]},
         0,
         "B*"},
        {"it renamed",
         [](PresetMgrWindow& w) {
             SelectRow(w, kB);
             modal::Press(w, "renameButton"); // its dialog's loop runs the step below
             modal::WhileModal<RenameDialog>([](RenameDialog& rename) {
                 modal::Descendants<juce::TextEditor>(rename).front()->setText("Bee");
                 modal::Press(rename, "OK");
             });
         },
         {kABC[0], {"Bee", kABC[1].values}, kABC[2]},
         1,
         "Bee*"},
        {"it deleted",
         [](PresetMgrWindow& w) {
             SelectRow(w, kB);
             modal::Press(w, "deleteButton");
         },
         {kABC[0], kABC[2]},
         -1,
         ""},
    };
    for (const WindowEdit& c : cases) {
        SCOPED_TRACE(c.what);
        Instance here = openEditingB();
        const std::vector<float> edited = here.activeValues();
        modal::WhileModal<PresetMgrWindow>([&c](PresetMgrWindow& window) {
            c.edit(window);
            juce::MessageManager::callAsync([&window] { modal::Press(window, "okButton"); });
        });
        ASSERT_TRUE(here.bank->runPresetManager());
        here.mgr->updateBanks();

        const bool gone = c.current < 0;
        EXPECT_EQ(here.values(), edited);
        EXPECT_EQ(here.shownName(), c.shown);
        EXPECT_EQ(SaveOffered(here), !gone);
        ASSERT_TRUE(here.mgr->saveCurrentUserPreset());
        EXPECT_EQ(presetsText(), TextOf(Saved(c.after, c.current, edited)));
    }
}

TEST_F(PresetReloadTest, AnotherInstancesSaveWhileThePresetManagerIsOpenIsKeptByItsOk) {
    Instance here = openEditingB();
    Instance other = Open();
    const std::vector<float> edited = here.activeValues();
    const Stored added{"Theirs", WithClickTime(7)};
    Stored cChanged = kABC[2];
    cChanged.values[kPelCrackThresh] = 20.0f;
    const Presets theirs = {kABC[1], cChanged, added}; // A deleted, C changed, one added

    modal::WhileModal<PresetMgrWindow>([&](PresetMgrWindow& window) {
        // The other instance saves; its message comes inside this window's loop.
        EXPECT_TRUE(other.mgr->changeUserPresets([&] {
            juce::Array<PresetRecord*> records = RecordsOf(theirs);
            other.bank->setUserPresets(records);
        }));
        juce::MessageManager::callAsync([&window] {
            SelectRow(window, kB);
            modal::Press(window, "upButton"); // B above A, as the window shows them
            juce::MessageManager::callAsync([&window] { modal::Press(window, "okButton"); });
        });
    });
    ASSERT_TRUE(here.bank->runPresetManager());
    here.mgr->updateBanks();

    EXPECT_EQ(presetsText(), TextOf({kABC[1], cChanged, added}))
        << "nothing deleted there comes back, and what was changed or added there stays";
    EXPECT_EQ(here.userNames(), (std::vector<std::string>{"B", "C", "Theirs"}));
    EXPECT_EQ(here.shownName(), "B*");
    ASSERT_TRUE(here.mgr->saveCurrentUserPreset());
    EXPECT_EQ(presetsText(), TextOf({{"B", edited}, cChanged, added}));
}

} // namespace
