/*
 * Drives preset managers through the test fixture and compares what each action leaves in the
 * parameters, the bank, the editor's recorded pushes and the presets file. The tests lean on one
 * starting point: after a plain `Open()`, set A is active and both sets hold factory preset 0,
 * "Vinyl Clean". User presets follow the factory ones in the bank, so the first of them has index
 * `kNumFactory`. Instances in one test share the presets file, and an instance learns of another's
 * save only when change messages are delivered or it reloads.
 */
#include "editor/presets/PresetFixture.h"

#include "processor/OvParameter.h"
#include "processor/PelParamIndex.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace {

using namespace presets;

using Pushes = std::vector<std::pair<int, float>>;

// Pairs each value with its position, the form in which the editor records pushes: {7, 8} becomes
// {(0, 7), (1, 8)}. Comparing with the result therefore checks the order of the pushes as well as
// their values.
Pushes InOrder(const std::vector<float>& values) {
    Pushes out;
    for (size_t i = 0; i < values.size(); ++i) {
        out.emplace_back(static_cast<int>(i), values[i]);
    }
    return out;
}

class OvPluginPresetMgrTest : public PresetTest {};

// Undo exchanges the active set with its undo record instead of walking back through a history.
// The record starts as factory preset 0, so the first call gives Vinyl Clean and puts Crackle in
// the record, and the second brings Crackle back.
TEST_F(OvPluginPresetMgrTest, TheFirstUndoAfterOpeningBringsBackFactoryPresetZeroAndASecondOneRedoes) {
    auto p = plug::MakeProcessor();
    // The host restored other settings before the editor opened.
    for (int i = 0; i < p->getNumParams(); ++i) {
        // Set before any manager exists, so these values can't count as an edit made in the
        // editor.
        p->setParamValueQuiet(i, FactoryValues(kCrackle)[static_cast<size_t>(i)]);
    }
    Instance in = Open(std::move(p));
    in.poll(); // the editor's first tick
    // No preset was selected here: the name "Crackle" has to be found from the parameter values
    // alone.
    in.mgr->updateBanks();
    EXPECT_EQ(in.shownName(), "Crackle");

    in.mgr->Undo();
    EXPECT_EQ(in.values(), FactoryValues(kVinylClean));
    EXPECT_EQ(in.shownName(), "Vinyl Clean");
    in.mgr->Undo();
    EXPECT_EQ(in.values(), FactoryValues(kCrackle));
    EXPECT_EQ(in.shownName(), "Crackle");
}

// The three blocks use an instance each, because the undo record left by one would change what
// Undo gives in the next.
TEST_F(OvPluginPresetMgrTest, OneKnobDragOrOneClickIsOneUndoStepAndHostAutomationIsNone) {
    const float start = FactoryValues(kVinylClean)[kPelClickThresh];
    {
        Instance in = Open();
        // The parameter joins the gesture before it begins. The four changes up to the end of the
        // gesture then count as one step, so Undo goes back past 7, 8 and 9 to the value from
        // before the drag.
        in.processor->addGestureParam(kPelClickThresh);
        in.processor->beginParamGesture();
        for (const float plain : {7.0f, 8.0f, 9.0f, 10.0f}) {
            in.processor->setParamValue(kPelClickThresh, plain);
        }
        in.processor->endParamGesture();
        in.mgr->Undo();
        EXPECT_FLOAT_EQ(in.processor->getParamValue(kPelClickThresh), start) << "the whole drag";
    }
    {
        Instance in = Open();
        // Without a gesture each change is a step of its own. The record holds the state before
        // the latest one, so Undo after 7 and 8 gives 7, not the factory value.
        in.processor->setParamValue(kPelClickThresh, 7.0f);
        in.processor->setParamValue(kPelClickThresh, 8.0f);
        in.mgr->Undo();
        EXPECT_FLOAT_EQ(in.processor->getParamValue(kPelClickThresh), 7.0f) << "the last click";
    }
    {
        Instance in = Open();
        in.processor->setParamValue(kPelCrackEnable, 0.0f);
        // This is the host's way in: the value is normalized, 0.25 of the range, not a plain one.
        // After the poll the active set holds it too.
        in.processor->getParam(kPelOnsetThresh)->setValueNotifyingHost(0.25f);
        in.poll();
        EXPECT_EQ(in.activeValues()[kPelOnsetThresh], in.processor->getParamValue(kPelOnsetThresh));
        // Undo restores a whole set, not one parameter. The record dates from before the enable
        // was switched off, so it also holds the factory onset threshold, and the automated value
        // goes with the undone click. Had the automation taken a step, the enable would still be 0
        // here.
        in.mgr->Undo();
        EXPECT_EQ(in.processor->getParamValue(kPelCrackEnable), 1.0f);
        EXPECT_FLOAT_EQ(in.processor->getParamValue(kPelOnsetThresh),
                        FactoryValues(kVinylClean)[kPelOnsetThresh])
            << "the automation took no undo step of its own";
    }
}

TEST_F(OvPluginPresetMgrTest, SetParamTakesOnlyFiniteValuesOfTheElevenParameters) {
    struct Case {
        const char* what;
        int index;
        float plain;
    };
    // Valid indices run from 0 to 10, so -1 and 11 are the nearest ones outside. The two values
    // that are not finite go to a valid index, so that only the value can be the reason to ignore
    // them.
    const Case ignored[] = {
        {"below the list", -1, 5.0f},
        {"past the list", 11, 5.0f},
        {"not a number", kPelClickThresh, std::numeric_limits<float>::quiet_NaN()},
        {"infinite", kPelClickThresh, std::numeric_limits<float>::infinity()},
    };
    Instance in = Open();
    // The comparison with this copy also catches a stored NaN, since NaN equals nothing, itself
    // included.
    const std::vector<float> set = in.activeValues();
    for (const Case& c : ignored) {
        in.mgr->setParam(c.index, c.plain, false);
        EXPECT_EQ(in.activeValues(), set) << c.what;
        EXPECT_TRUE(in.editor->pushes.empty()) << c.what;
        EXPECT_FALSE(in.bank->isDirty()) << c.what;
    }
    // The value it already holds: pushed, but nothing is marked.
    in.mgr->setParam(kPelClickThresh, set[kPelClickThresh], false);
    EXPECT_EQ(in.editor->pushes, Pushes({{kPelClickThresh, set[kPelClickThresh]}}));
    EXPECT_FALSE(in.bank->isDirty());
    // The last argument makes the change silent. It still alters the set and marks the bank as
    // dirty, but the editor's record keeps the single push from the call before, hence the size of
    // 1 below.
    in.mgr->setParam(kPelClickThresh, 9.0f, true);
    EXPECT_TRUE(in.bank->isDirty());
    EXPECT_EQ(in.editor->pushes.size(), 1u) << "a silent change is not pushed";
}

TEST_F(OvPluginPresetMgrTest, SwitchingSetsPushesTheOtherSetsElevenValuesInOrder) {
    Instance in = Open();
    in.mgr->selectSetA();
    EXPECT_TRUE(in.editor->pushes.empty()) << "A is already active";

    // Gives A something other than B's Vinyl Clean, so that the two sets can be told apart. This
    // selection itself reaches the editor, so both records are cleared before the switch that is
    // under test.
    in.mgr->selectPreset(kClicks);
    in.editor->pushes.clear();
    in.editor->presetChanges.clear();
    in.mgr->selectSetB();
    EXPECT_EQ(in.mgr->getActiveSetIndex(), kPresetSetB);
    EXPECT_EQ(in.editor->pushes, InOrder(FactoryValues(kVinylClean)));
    EXPECT_EQ(in.shownName(), "Vinyl Clean");
    EXPECT_EQ(in.bank->getCurrentIndex(), kVinylClean) << "the bank follows the new set";
    EXPECT_EQ(in.editor->presetChanges, std::vector<bool>{true});

    in.editor->pushes.clear();
    // Back to A, which kept its Clicks values while B was active.
    in.mgr->toggleSet();
    EXPECT_EQ(in.editor->pushes, InOrder(FactoryValues(kClicks)));
    EXPECT_EQ(in.shownName(), "Clicks");
}

TEST_F(OvPluginPresetMgrTest, CopyGivesTheOtherSetTheValuesAndTheNameAndPushesNothing) {
    Instance in = Open();
    in.mgr->selectPreset(kClicks);
    in.editor->pushes.clear();
    // The copy goes from A to B while A stays active. Nothing that the editor shows has changed,
    // so there is nothing to push.
    in.mgr->copyActiveToOther();
    EXPECT_TRUE(in.editor->pushes.empty());

    in.mgr->selectSetB();
    EXPECT_EQ(in.shownName(), "Clicks");
    EXPECT_EQ(in.values(), FactoryValues(kClicks));
    // B now holds Clicks, but its undo record still has Vinyl Clean from the opening. Had the copy
    // put Clicks in the record as well, Undo would change nothing here.
    in.mgr->Undo();
    EXPECT_EQ(in.values(), FactoryValues(kVinylClean)) << "B's undo record is untouched by the copy";
}

// Bypass is the inverse of the enable parameter: true writes 0, false writes 1. Both writes are
// pushed to the editor, in that order.
TEST_F(OvPluginPresetMgrTest, BypassSwitchesTheClickModuleOffAndOn) {
    Instance in = Open();
    in.mgr->setBypass(true);
    EXPECT_EQ(in.processor->getParamValue(kPelEnable), 0.0f);
    in.mgr->setBypass(false);
    EXPECT_EQ(in.processor->getParamValue(kPelEnable), 1.0f);
    EXPECT_EQ(in.editor->pushes, Pushes({{kPelEnable, 0.0f}, {kPelEnable, 1.0f}}));
}

TEST_F(OvPluginPresetMgrTest, AClosedEditorLeavesTheProcessorReportingToNobody) {
    Instance in = Open();
    // Destroys the manager alone. The processor lives on, as it does in a host that closes the
    // editor window, so the manager has to stop its reports before it goes.
    in.mgr.reset();
    in.processor->setParamValue(kPelClickThresh, 9.0f); // would reach a freed manager
    EXPECT_FLOAT_EQ(in.processor->getParamValue(kPelClickThresh), 9.0f);
}

TEST_F(OvPluginPresetMgrTest, ASavedPresetAppearsInEveryOtherInstanceWhichReloadsOnceAndTheSaverNot) {
    Instance saver = Open();
    Instance other = Open();
    ASSERT_TRUE(saver.mgr->saveAsUserPreset("First"));
    // The record's address stands for its identity: a reload builds new records, so an unchanged
    // address after the delivery means that this instance did not reload.
    const PresetRecord* savedRecord = saver.bank->getPreset(kNumFactory);
    ASSERT_TRUE(saver.mgr->saveAsUserPreset("Second")); // two sends, one delivery
    EXPECT_TRUE(other.userNames().empty()) << "delivered later, on the message thread";

    deliverChangeMessages();
    EXPECT_EQ(other.userNames(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(saver.bank->getPreset(kNumFactory), savedRecord) << "the saver kept its records";
    const PresetRecord* reloaded = other.bank->getPreset(kNumFactory);
    // With nothing further saved, a second delivery must find no message waiting. A reload left
    // over from the first two saves would replace the record noted just above.
    deliverChangeMessages();
    EXPECT_EQ(other.bank->getPreset(kNumFactory), reloaded) << "one reload";

    EXPECT_EQ(other.shownName(), "Vinyl Clean") << "a reload pushes nothing and keeps the sets";
    EXPECT_TRUE(other.editor->pushes.empty());
    EXPECT_EQ(saver.shownName(), "Second");
    EXPECT_EQ(saver.bank->getCurrentIndex(), kNumFactory + 1);

    // The other instance now saves: the first one hears of it.
    ASSERT_TRUE(other.mgr->saveAsUserPreset("Third"));
    deliverChangeMessages();
    EXPECT_EQ(saver.userNames(), (std::vector<std::string>{"First", "Second", "Third"}));
}

// What the file holds as a hand or another program wrote it stays as it is,
// unless the user changed that preset here.
TEST_F(OvPluginPresetMgrTest, ASaveWritesAnewOnlyThePresetsChangedHereAndTheRestByteForByte) {
    // Readable, yet unlike what the writer makes: extra header fields, words after the sixth value
    // and a comment after the eleventh. The values taken from it are 1 0 1 6 1 1 24 0 9 0 0.
    const std::string odd =
        "preset name = \"Odd\", plug = Pellago 6, version = 604, numparam = 11, bank = 7, "
        "category = Vinyl\n1 0 1 6 1 1 first row\n24 0 9 0 0 ; and the rest\n";
    const std::string longName = Header(std::string(300, 'L')) + kClicksRows;
    const std::string tabAndQuote =
        "preset name = Tab\tand\"quote, plug = Pellago 6, numparam = 11\n" + kClicksRows;
    // Another product's preset, which the bank doesn't list. A float can't keep all the digits of
    // 0.123456789, so this row survives only if its text is carried over and not written again
    // from parsed numbers.
    const std::string theirs =
        "preset name = \"Theirs\", plug = Other Plug, version = 3, numparam = 3, bank = 7\n"
        "1234567 0.123456789 -0 ; three\n";
    // Turns every line feed into the given break, so that the same text serves as input and as
    // expectation for both kinds of file.
    const auto withBreaks = [](const std::string& text, const std::string& lineBreak) {
        std::string out;
        for (const char c : text) {
            out += c == '\n' ? lineBreak : std::string(1, c);
        }
        return out;
    };
    for (const std::string lineBreak : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineBreak.size() == 1 ? "LF" : "CR LF");
        const auto lines = [&](const std::string& text) { return withBreaks(text, lineBreak); };
        const std::string own = lines(odd + longName + tabAndQuote);
        writePresets(own + lines(theirs));
        Instance in = Open();
        ASSERT_EQ(in.userNames(),
                  (std::vector<std::string>{"Odd", std::string(300, 'L'), "Tab\tand\"quote"}));

        ASSERT_TRUE(in.mgr->saveAsUserPreset("New"));
        const std::string added = lines(Header("New") + kVinylCleanRows);
        // The new preset goes after the last one of this product and before the foreign one, and
        // its lines end with the break that the file already uses.
        EXPECT_EQ(presetsText(), own + added + lines(theirs));

        in.mgr->selectPreset(kNumFactory);
        in.processor->setParamValue(kPelClickThresh, 11.0f);
        ASSERT_TRUE(in.mgr->saveCurrentUserPreset());
        // Only "Odd" was changed, so only it is written in the plain form, and its extra fields
        // and remarks go. The long name, the tab and the quote, the preset added before and the
        // foreign one keep their bytes.
        EXPECT_EQ(presetsText(),
                  lines(Header("Odd") + "1 0 1 11 1 1\n24 0 9 0 0\n" + longName + tabAndQuote) + added +
                      lines(theirs));
    }
}

// Another host, or a host that runs each plug-in in a process of its own,
// saved the file since this instance read it; no change message reached it.
TEST_F(OvPluginPresetMgrTest, ASaveKeepsWhatAnotherHostDeletedRenamedOrChanged) {
    writePresets(Header("Gone") + kClicksRows + Header("Old name") + kClicksRows + Header("Changed") +
                 kClicksRows + Header("Both") + kClicksRows);
    // Both instances read the same four presets now. No change messages are delivered in this
    // test, so `here` still works from that first reading when it saves.
    Instance here = Open();
    Instance there = Open();
    ASSERT_TRUE(there.mgr->changeUserPresets([&] {
        juce::Array<PresetRecord*> edited;
        ASSERT_TRUE(there.bank->copyUserPresets(edited));
        // Taken out of the copied list, this record no longer goes back to the bank with the
        // others, so it is freed here. The removal also shifts the rest: index 0 is now "Old
        // name", 1 is "Changed" and 2 is "Both".
        PresetRecordFree(edited.removeAndReturn(0));
        PresetRecordSetName(edited[0], "New name");
        edited[1]->values[kPelClickThresh] = 8.0f;
        edited[2]->values[kPelClickThresh] = 8.0f;
        there.bank->setUserPresets(edited);
    }));
    const std::string changedThere = "1 0 1 8 1 0\n24 0 9 0 0\n";

    // The fourth user preset, "Both", is the one edited on both sides: 8 there, 9 here. The save
    // compares with what `here` once read, so "Changed", untouched here, keeps the 8 from the
    // other side.
    here.mgr->selectPreset(kNumFactory + 3);
    here.processor->setParamValue(kPelClickThresh, 9.0f);
    ASSERT_TRUE(here.mgr->saveCurrentUserPreset());
    EXPECT_EQ(presetsText(), Header("Changed") + changedThere + Header("Both") + "1 0 1 9 1 0\n24 0 9 0 0\n" +
                                 Header("New name") + kClicksRows)
        << "nothing deleted or renamed there comes back, nothing is doubled, and the later change wins";

    // The save merged the other side's edits into the file, but this bank still lists the old
    // presets. The reload brings it level before the next save, while the active set keeps its
    // threshold of 9, which "Added" then gets.
    ASSERT_TRUE(here.mgr->reloadUserPresetsIfChanged());
    EXPECT_EQ(here.userNames(), (std::vector<std::string>{"Changed", "Both", "New name"}));
    const std::string now = presetsText();
    ASSERT_TRUE(here.mgr->saveAsUserPreset("Added"));
    EXPECT_EQ(presetsText(), now + Header("Added") + "1 0 1 9 1 0\n24 0 9 0 0\n");
}

TEST_F(OvPluginPresetMgrTest, ImportAddsThePresetsOfTheProductAndOfItsPredecessorsAndSavesThem) {
    // Three generations of the product and a foreign preset. "Old" has 4 values and gets zeros up
    // to eleven. "Older" has 10 in another layout: its 0 5 2 0 18 1 6 -3 -6 moves up one place
    // behind a 1. "Foreign" is left out, without making the import fail.
    const std::string imported = Header("Old", "Pellago", 4) + "1 1 0 7\n" +
                                 Header("Older", "Kavelle 6 Click", 10) + "1 0 5 2 0 18 1 6 -3 -6\n" +
                                 Header("New") + kClicksRows + Header("Foreign", "Other Plug", 2) + "1 2\n";
    const juce::File file = root.getChildFile("import.txt");
    ASSERT_TRUE(file.replaceWithText(imported));
    Instance in = Open();
    ASSERT_TRUE(in.mgr->importPresetFile(file.getFullPathName()));

    EXPECT_EQ(in.userNames(), (std::vector<std::string>{"Old", "Older", "New"}));
    struct Expected {
        int index;
        std::vector<float> values;
    };
    const Expected expected[] = {
        {kNumFactory, {1, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
        {kNumFactory + 1, {1, 1, 0, 5, 2, 0, 18, 1, 6, -3, -6}},
        {kNumFactory + 2, FactoryValues(kClicks)},
    };
    for (const Expected& e : expected) {
        const PresetRecord* preset = in.bank->getPreset(e.index);
        EXPECT_STREQ(preset->plug, "Pellago 6");
        EXPECT_EQ(std::vector<float>(preset->values, preset->values + preset->numparam), e.values) << e.index;
    }
    // The save uses the present product name and layout, six values and then five, whatever the
    // form in which a preset came.
    EXPECT_EQ(presetsText(), Header("Old") + "1 1 0 7 0 0\n0 0 0 0 0\n" + Header("Older") +
                                 "1 1 0 5 2 0\n18 1 6 -3 -6\n" + Header("New") + kClicksRows);
}

TEST_F(OvPluginPresetMgrTest, TheUserPresetsFileIsReadWithItsLegacyPresetsAndUpToAnError) {
    writePresets(Header("Legacy", "Pellago", 2) + "1 1\n" + Header("Mine") + kClicksRows + "garbage\n" +
                 Header("Lost") + kClicksRows);
    Instance in = Open();
    plug::LogCapture log; // after the processor, which sets up the log
    const PresetFileResult result = in.mgr->reloadUserPresets();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.contains("line 6")) << result.message;
    EXPECT_EQ(in.userNames(), (std::vector<std::string>{"Legacy", "Mine"}));
    EXPECT_TRUE(log.contains("error reading preset file " + presetsFile().getFullPathName().toStdString() +
                             ":\nunknown command 'garbage', line 6"));
}

/// A file of `text` at `name` in `folder`.
juce::File FileOf(const juce::File& folder, const char* name, const std::string& text) {
    const juce::File file = folder.getChildFile(name);
    // The framework writes no file of no bytes: it removes it.
    EXPECT_TRUE(text.empty() ? file.create().wasOk() : file.replaceWithData(text.data(), text.size()));
    return file;
}

TEST_F(OvPluginPresetMgrTest, AnImportThatGivesNoPresetAddsNothingAndSaysWhy) {
    const std::string foreign = Header("Foreign", "Other Plug", 2) + "3 4\n";
    // One preset, buried in a file far larger than any presets file.
    const std::string huge = Header("Good") + kClicksRows + std::string(4 << 20, ';') + "\n";
    struct Case {
        const char* what;
        juce::File file;
        const char* reason;
    };
    const Case cases[] = {
        {"a syntax error before any preset",
         FileOf(root, "damaged.txt", "preset name = \"unended\n" + Header("Good") + kClicksRows),
         "unterminated string, line 1"},
        {"other products' presets before a syntax error",
         FileOf(root, "foreign damaged.txt", foreign + "junk\n"), "unknown command 'junk', line 3"},
        {"a missing file", root.getChildFile("missing.txt"), "the file does not exist"},
        {"a folder", root, "Is a directory"},
        {"an empty file", FileOf(root, "empty.txt", ""), "holds no Pellago 6 presets"},
        {"notes alone", FileOf(root, "notes.txt", "; my presets\n\n"), "holds no Pellago 6 presets"},
        {"other products' presets alone", FileOf(root, "foreign.txt", foreign), "holds no Pellago 6 presets"},
        {"a device", juce::File("/dev/null"), "it is a device or a pipe, not a file"},
        {"a file of more than a few megabytes", FileOf(root, "huge.txt", huge),
         "it is larger than 4 MB, too large to be a presets file"},
    };
    Instance in = Open();
    // Gives the bank and the file something to lose, so that a failed import which cleared or
    // rewrote either would show.
    ASSERT_TRUE(in.mgr->saveAsUserPreset("Kept"));
    const std::string fileBefore = presetsText();
    for (const Case& c : cases) {
        // A new capture for each case, so that the message of an earlier failure can't pass for
        // this one's.
        plug::LogCapture log;
        const PresetFileResult result = in.mgr->importPresetFile(c.file.getFullPathName());
        EXPECT_FALSE(result) << c.what;
        EXPECT_TRUE(result.message.contains(c.file.getFullPathName())) << result.message;
        EXPECT_TRUE(result.message.contains(c.reason)) << result.message;
        EXPECT_TRUE(result.message.contains("No presets were imported")) << result.message;
        EXPECT_TRUE(log.contains("error reading preset file")) << c.what;
        EXPECT_EQ(in.userNames(), std::vector<std::string>{"Kept"}) << c.what;
        EXPECT_EQ(presetsText(), fileBefore) << c.what;
    }
}

TEST_F(OvPluginPresetMgrTest, ExportWritesEveryUserPresetAndAFailedOneSaysWhy) {
    Instance in = Open();
    const juce::File exported = root.getChildFile("export.txt");
    // Having nothing to export is a success, not an error.
    ASSERT_TRUE(in.mgr->writePresetFile(exported.getFullPathName())) << "no user presets: an empty file";
    EXPECT_EQ(exported.loadFileAsString().toStdString(), "");

    in.mgr->selectPreset(kClicks);
    ASSERT_TRUE(in.mgr->saveAsUserPreset("Mine"));
    ASSERT_TRUE(in.mgr->writePresetFile(exported.getFullPathName()));
    EXPECT_EQ(exported.loadFileAsString().toStdString(), Header("Mine") + kClicksRows);

    // The folder is empty on purpose: a delete would succeed on it, where a full one would resist,
    // so an export that first clears its target would be caught.
    const juce::File emptyFolder = root.getChildFile("empty folder");
    ASSERT_TRUE(emptyFolder.createDirectory());
    // A rename onto a link replaces the link itself, not the folder behind it, so the link needs a
    // case of its own.
    const juce::File folderLink = root.getChildFile("folder link");
    ASSERT_TRUE(emptyFolder.createSymbolicLink(folderLink, false));
    const juce::File pipe = root.getChildFile("pipe");
    // A plain open of a pipe for writing waits for a reader, and there is none here. The export
    // has to recognise the pipe beforehand, or the test would hang.
    ASSERT_EQ(mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    struct Case {
        const char* what;
        juce::File file;
        const char* reason;
        // Looks at the target after the refused export and tells whether it is still what it was:
        // a missing file still missing, a folder still a folder, a link still a link, a pipe still
        // a pipe.
        bool (*asItWas)(const juce::File&);
    };
    const Case cases[] = {
        {"into a missing folder", root.getChildFile("no folder").getChildFile("export.txt"),
         "No such file or directory", [](const juce::File& f) { return !f.exists(); }},
        {"onto an empty folder", emptyFolder, "Is a directory",
         [](const juce::File& f) { return f.isDirectory() && !f.isSymbolicLink(); }},
        {"onto a link to a folder", folderLink, "Is a directory",
         [](const juce::File& f) { return f.isSymbolicLink() && f.getLinkedTarget().isDirectory(); }},
        {"onto a pipe", pipe, "it is a device or a pipe, not a file",
         [](const juce::File& f) {
             struct stat status {};
             return stat(f.getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO(status.st_mode);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plug::LogCapture log;
        const PresetFileResult result = in.mgr->writePresetFile(c.file.getFullPathName());
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.message.contains(c.file.getFullPathName())) << result.message;
        EXPECT_TRUE(result.message.contains(c.reason)) << result.message;
        EXPECT_TRUE(result.message.contains("Nothing was written")) << result.message;
        EXPECT_TRUE(log.contains("error writing preset file"));
        EXPECT_TRUE(c.asItWas(c.file));
    }
    // Neither the export onto the folder nor the one through its link may leave a file inside, not
    // even a temporary one.
    EXPECT_EQ(emptyFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

} // namespace
