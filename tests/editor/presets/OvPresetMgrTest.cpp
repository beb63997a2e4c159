/*
 * Exercises the preset bank and its manager against a real processor: stepping, loading, undo,
 * matching, saving and the modal window that edits user presets. A test opens an Instance, changes
 * settings through the manager, then lets updateBanks or refresh compare them with the presets
 * before it reads the shown name, index or modified flag. User presets follow the five factory
 * ones in a single index range, so the first user preset is kNumFactory. Window tests queue their
 * button presses before they call runPresetManager, because that call returns only when the window
 * has ended.
 */
#include "editor/presets/PresetFixture.h"

#include "editor/ModalDriver.h"

#include "dialogs/PresetMgrWindow.h"

#include "container/FxUIParam.h"
#include "processor/OvParameter.h"
#include "processor/PelParamIndex.h"

#include <cmath>
#include <limits>

namespace {

using namespace presets;

class OvPresetMgrTest : public PresetTest {
protected:
    /// Adds user presets holding these factory presets' values.
    static void addUserPresets(Instance& in, const std::vector<std::pair<const char*, int>>& presets) {
        for (const auto& [name, factory] : presets) {
            PresetRecord* record = PresetRecordCreate(name, kProductName, 604, 11);
            // FactoryValues returns a temporary vector, so this pointer is good only until the end
            // of the statement.
            PresetRecordSetValues(FactoryValues(factory).data(), record);
            in.bank->addUserPreset(record, false);
        }
    }
    /// The plain value `offset` normalised units away from `plain`.
    static float shifted(Instance& in, int index, float plain, float offset) {
        const FxUIParam* record = in.processor->getParam(index)->getUIParam();
        // Nothing is clamped here, so the caller has to pick offsets that stay inside the
        // parameter's range.
        return FxUIParamFromNormalized(record, FxUIParamToNormalized(record, plain) + offset);
    }
};

TEST_F(OvPresetMgrTest, StepsWrapAroundAndSelectionsAreClamped) {
    enum Step { kNext, kPrevious, kSelect };
    struct Case {
        int userPresets;
        int from;
        Step step;
        int selectIndex;
        int expected;
    };
    // Five factory presets plus two user presets give indices 0 to 6: next from 6 wraps to 0, and
    // previous from 0 wraps to 6, or to 4 without user presets. Selecting does not wrap: -3
    // becomes 0, and 99 becomes the last index.
    const Case cases[] = {
        {2, 6, kNext, 0, 0},    {2, 0, kPrevious, 0, 6}, {0, 0, kPrevious, 0, 4},
        {0, 4, kNext, 0, 0},    {2, 2, kNext, 0, 3},     {0, 3, kPrevious, 0, 2},
        {0, 2, kSelect, -3, 0}, {2, 2, kSelect, 99, 6},  {0, 2, kSelect, 99, 4},
    };
    for (const Case& c : cases) {
        // Each case gets its own bank, so user presets added for one case do not count in the
        // next.
        Instance in = Open();
        addUserPresets(in, std::vector<std::pair<const char*, int>>(static_cast<size_t>(c.userPresets),
                                                                    {"Mine", kClicks}));
        in.bank->setCurrentPreset(c.from);
        if (c.step == kNext) {
            in.mgr->nextPreset();
        } else if (c.step == kPrevious) {
            in.mgr->previousPreset();
        } else {
            in.mgr->selectPreset(c.selectIndex);
        }
        EXPECT_EQ(in.bank->getCurrentIndex(), c.expected)
            << c.userPresets << " user presets, from " << c.from;
    }
}

TEST_F(OvPresetMgrTest, LoadingAPresetPushesItsValuesAsOneUndoStepAndLeavesTheBankClean) {
    Instance in = Open();
    in.mgr->setParam(kPelClickThresh, 12.0f, true);
    in.mgr->updateBanks();
    ASSERT_EQ(in.shownName(), "Vinyl Clean*");

    in.mgr->selectPreset(kCrackle);
    std::vector<std::pair<int, float>> expected;
    for (int i = 0; i < 11; ++i) {
        expected.emplace_back(i, FactoryValues(kCrackle)[static_cast<size_t>(i)]);
    }
    // Compares the whole recording since Open: a push caused by the earlier setParam or
    // updateBanks, a repeated push or another order would fail here.
    EXPECT_EQ(in.editor->pushes, expected);
    EXPECT_FALSE(in.bank->isDirty());
    EXPECT_FALSE(in.bank->isModified());
    EXPECT_EQ(in.shownName(), "Crackle");
    EXPECT_EQ(in.editor->presetChanges, std::vector<bool>{true});

    // One Undo has to bring back the edited state, threshold 12 with its star, and not the factory
    // value 6.
    in.mgr->Undo();
    EXPECT_FLOAT_EQ(in.processor->getParamValue(kPelClickThresh), 12.0f);
    EXPECT_EQ(in.shownName(), "Vinyl Clean*");
}

TEST_F(OvPresetMgrTest, APresetMatchesWithinOneThousandthOfEachNormalisedRange) {
    struct Case {
        int index;
        float offset;
        bool matches;
    };
    // The offsets lie just either side of 0.001 in normalised units, so 0.0009 still matches and
    // 0.0011 does not, whatever the parameter's plain range is.
    const Case cases[] = {
        {kPelClickThresh, 0.0009f, true},  {kPelClickThresh, 0.0011f, false},
        {kPelCrackThresh, -0.0009f, true}, {kPelCrackThresh, -0.0011f, false},
        {kPelOnsetThresh, 0.0009f, true},  {kPelOnsetThresh, -0.0011f, false},
    };
    for (const Case& c : cases) {
        Instance in = Open();
        const float plain = FactoryValues(kVinylClean)[static_cast<size_t>(c.index)];
        in.mgr->setParam(c.index, shifted(in, c.index, plain, c.offset), true);
        in.mgr->updateBanks();
        EXPECT_EQ(in.shownName(), c.matches ? "Vinyl Clean" : "Vinyl Clean*")
            << c.index << " by " << c.offset;
        EXPECT_EQ(in.bank->isModified(), !c.matches);
    }
}

TEST_F(OvPresetMgrTest, TheStarComesWithTheFirstEditAndGoesWhenTheSettingsEqualAPresetAgain) {
    Instance in = Open();
    in.mgr->setParam(kPelClickThresh, 9.0f, true);
    EXPECT_EQ(in.shownName(), "Vinyl Clean") << "until the next tick";
    in.mgr->updateBanks();
    EXPECT_EQ(in.shownName(), "Vinyl Clean*");
    in.mgr->setParam(kPelClickThresh, 10.0f, true);
    in.mgr->updateBanks();
    EXPECT_EQ(in.shownName(), "Vinyl Clean*");

    // 6 is the click threshold that "Vinyl Clean" holds. The star goes because the values match
    // again, not because the edits were undone.
    in.mgr->setParam(kPelClickThresh, 6.0f, true);
    in.mgr->updateBanks();
    EXPECT_EQ(in.shownName(), "Vinyl Clean");
    EXPECT_FALSE(in.bank->isModified());

    // "Clicks" is "Vinyl Clean" with the crackle stage off.
    in.mgr->setParam(kPelCrackEnable, 0.0f, true);
    in.mgr->updateBanks();
    EXPECT_EQ(in.shownName(), "Clicks");
    // The current index moved from 0 to 3 through matching alone; no preset was selected.
    EXPECT_EQ(in.bank->getCurrentIndex(), kClicks);
}

TEST_F(OvPresetMgrTest, OfEqualPresetsTheCurrentOneStaysElseTheFirstFromTheCurrentOneOn) {
    Instance in = Open();
    addUserPresets(in, {{"Twin A", kVinylClean}, {"Twin B", kVinylClean}});
    // Selects "Twin B" at index 6. Indices 0 and 5 hold the same values, so a search that ignored
    // the current preset would move away from it in refresh.
    in.mgr->selectPreset(kNumFactory + 1);
    in.bank->refresh();
    EXPECT_EQ(in.shownName(), "Twin B");

    in.mgr->selectPreset(kClicks);
    in.mgr->setParam(kPelCrackEnable, 1.0f, true); // now equal to all three
    in.mgr->updateBanks();
    // The search starts at "Clicks", index 3, passes "Crackle" at 4 and stops at "Twin A" at 5. A
    // search from 0 would have found "Vinyl Clean".
    EXPECT_EQ(in.shownName(), "Twin A");
    EXPECT_EQ(in.bank->getCurrentIndex(), kNumFactory);
}

TEST_F(OvPresetMgrTest, AValueThatAPresetDoesNotHoldIsFactoryPresetZerosAndNeverReachesAParameter) {
    // Has to be written before Open, which reloads the user presets. The header announces four
    // values, so indices 4 to 10 are absent.
    writePresets(Header("Short", "Pellago 6", 4) + "1 1 0 7\n");
    Instance in = Open();
    PresetRecord* odd = PresetRecordCreate("Odd", kProductName, 604, 11);
    PresetRecordSetValues(FactoryValues(kClicks).data(), odd);
    odd->values[kPelClickThresh] = std::numeric_limits<float>::quiet_NaN();
    odd->values[kPelCrackThresh] = -std::numeric_limits<float>::infinity();
    in.bank->addUserPreset(odd, false);

    struct Case {
        const char* what;
        int index;
        std::vector<float> loaded;
    };
    const Case cases[] = {
        {"four values", kNumFactory, {1, 1, 0, 7, 1, 1, 24, 0, 9, 0, 0}},
        {"values that are no numbers", kNumFactory + 1, {1, 0, 1, 6, 1, 0, 24, 0, 9, 0, 0}},
    };
    constexpr int kVinylLightClean = 1; // other values where those are missing
    for (const Case& c : cases) {
        // Loads different values first, so that one left over from the previous preset cannot pass
        // for the factory preset 0 value.
        in.mgr->selectPreset(kVinylLightClean);
        in.editor->pushes.clear();
        in.mgr->selectPreset(c.index);
        EXPECT_EQ(in.values(), c.loaded) << c.what;
        for (const auto& [index, plain] : in.editor->pushes) {
            EXPECT_TRUE(std::isfinite(plain)) << c.what << ", parameter " << index;
        }
        // NaN equals nothing, itself included, so matching has to use the replaced values as
        // loading does; otherwise the preset would show as modified right after it was loaded.
        in.bank->refresh();
        EXPECT_FALSE(in.bank->isModified()) << c.what << ": the preset matches itself";
        EXPECT_EQ(in.bank->getCurrentIndex(), c.index) << c.what;
    }

    // Saved into, the short preset holds every value.
    in.mgr->selectPreset(kNumFactory);
    // Set on the processor and not through the manager, so the 3 in the saved text has to be
    // picked up from there.
    in.processor->setParamValue(kPelGain, 3.0f);
    in.mgr->updateBanks();
    ASSERT_TRUE(in.mgr->saveCurrentUserPreset());
    EXPECT_EQ(in.shownName(), "Short");
    // The header now says 11 values, not 4: the file's own four, then those filled in from factory
    // preset 0, with the new gain of 3 at index 9.
    const std::string saved = Header("Short") + "1 1 0 7 1 1\n24 0 9 3 0\n";
    // Only the start of the file is compared, since "Odd" comes after "Short" in the bank.
    EXPECT_EQ(presetsText().substr(0, saved.size()), saved);
}

/// Selects a row of the window's list as a click would.
void SelectRow(PresetMgrWindow& window, int row) {
    // The window must contain a list box, as front() on an empty result is undefined.
    modal::Descendants<juce::ListBox>(window).front()->selectRow(row);
}

TEST_F(OvPresetMgrTest, ThePresetManagerWindowEditsCopiesThatOkSavesAndCancelDiscards) {
    Instance in = Open();
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_TRUE(in.mgr->saveAsUserPreset(name));
    }
    ASSERT_EQ(in.bank->getCurrentIndex(), kNumFactory + 2);
    const std::string saved = presetsText();

    modal::WhileModal<PresetMgrWindow>([](PresetMgrWindow& window) {
        SelectRow(window, 0);
        modal::Press(window, "deleteButton");
        modal::Press(window, "cancelButton");
    });
    // Cancelling counts as success; a false result is kept for a save that failed.
    EXPECT_TRUE(in.bank->runPresetManager());
    EXPECT_EQ(in.userNames(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(presetsText(), saved);

    // Deleting the current preset, the last one, makes the new last one current.
    modal::WhileModal<PresetMgrWindow>([](PresetMgrWindow& window) {
        SelectRow(window, 2);
        modal::Press(window, "deleteButton");
        // Relies on the selection moving to the new last row, "Two", after "Three" is deleted.
        modal::Press(window, "upButton"); // "Two" above "One"
        modal::Press(window, "okButton");
    });
    EXPECT_TRUE(in.bank->runPresetManager());
    EXPECT_EQ(in.userNames(), (std::vector<std::string>{"Two", "One"}));
    // Index 7 is gone with two user presets left, so the current index drops to 6, where "One"
    // stands after the move.
    EXPECT_EQ(in.bank->getCurrentIndex(), kNumFactory + 1);
    EXPECT_EQ(presetsText(), Header("Two") + kVinylCleanRows + Header("One") + kVinylCleanRows);

    // A save that fails takes the edit back: here a folder stands where the
    // presets file was, which a save neither reads nor replaces.
    ASSERT_TRUE(presetsFile().deleteFile());
    ASSERT_TRUE(presetsFile().createDirectory());
    modal::WhileModal<PresetMgrWindow>([](PresetMgrWindow& window) {
        SelectRow(window, 0);
        modal::Press(window, "deleteButton");
        modal::Press(window, "okButton");
    });
    const PresetFileResult failed = in.bank->runPresetManager();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.message.contains("could not be saved")) << failed.message;
    // "Two" was deleted in the window, yet it is still in the bank's list because the edit is
    // dropped when its save fails.
    EXPECT_EQ(in.userNames(), (std::vector<std::string>{"Two", "One"}));
    EXPECT_EQ(in.bank->getCurrentIndex(), kNumFactory + 1);
}

TEST_F(OvPresetMgrTest, ThePresetManagerWindowShowsWhatAnotherProgramSavedSince) {
    Instance in = Open();
    ASSERT_TRUE(in.mgr->saveAsUserPreset("One"));
    // Changes the file behind the bank's back, so the window can list "Theirs" only if the file is
    // read again on opening.
    writePresets(presetsText() + Header("Theirs") + kClicksRows); // no change message reaches this one
    std::vector<std::string> shown;
    modal::WhileModal<PresetMgrWindow>([&shown](PresetMgrWindow& window) {
        for (const PresetRecord* record : window.getPresets()) {
            shown.emplace_back(PresetRecordGetName(record));
        }
        modal::Press(window, "cancelButton");
    });
    EXPECT_TRUE(in.bank->runPresetManager());
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "Theirs"}));
}

TEST_F(OvPresetMgrTest, ThePresetManagerWindowEndsUntouchedWhenTheHostClosesTheEditor) {
    auto in = std::make_unique<Instance>(Open());
    ASSERT_TRUE(in->mgr->saveAsUserPreset("One"));
    const std::string saved = presetsText();
    modal::WhileModal<PresetMgrWindow>([&in](PresetMgrWindow& window) {
        SelectRow(window, 0);
        modal::Press(window, "deleteButton");
        // The editor, which owns the bank and the manager, goes.
        juce::MessageManager::callAsync([&in] {
            // Same order as Instance's own destruction: the manager before the bank, and both
            // before the editor. The processor stays alive.
            in->mgr.reset();
            in->bank.reset();
            in->editor.reset();
        });
    });
    // The unique_ptr is reset while this call is still running, so the bank is reached through a
    // plain pointer, which must not be used once the call has returned.
    OvPresetMgr* bank = in->bank.get();
    EXPECT_TRUE(bank->runPresetManager());
    // Shows that the teardown really ran inside the modal call. The file keeps "One", since OK was
    // never pressed.
    EXPECT_EQ(in->editor, nullptr);
    EXPECT_EQ(presetsText(), saved);
}

} // namespace
