// Damaged presets files through the preset manager: the user presets file,
// read and then saved, and the same files imported. Whatever the damage, no
// preset that the file held is lost or altered, and the user hears of it.

#include "editor/presets/PresetFixture.h"

#include "processor/PelParamIndex.h"

namespace {

using namespace presets;

using Names = std::vector<std::string>;

/// A file that the reader takes only up to its damage.
struct Damaged {
    const char* what;
    std::string readable; ///< the presets before the damage, as written, with their notes
    std::string rest;     ///< from the end of the last whole preset on
    int line;             ///< where the damage is
    Names names;          ///< the presets before it
};

const Damaged kDamaged[] = {
    {"a preset short of values before two whole ones",
     Header("Mine") + kClicksRows,
     Header("Short") + "1 0 1 6 1 1\n" + Header("First") + kClicksRows + Header("Second") + kVinylCleanRows,
     6,
     {"Mine"}},
    {"a count larger than the values before a whole preset",
     Header("Mine") + kClicksRows,
     Header("Long", "Pellago 6", 22) + kVinylCleanRows + Header("Next") + kClicksRows,
     7,
     {"Mine"}},
    {"a line that is no preset, after presets with notes",
     "; my transfers\n" + Header("Mine") + kClicksRows + "\n; the loud ones\n" + Header("Loud") +
         kVinylCleanRows,
     "; the rest\ngarbage\n" + Header("After") + kClicksRows,
     11,
     {"Mine", "Loud"}},
    {"a file cut inside a preset's values",
     Header("Mine") + kClicksRows,
     Header("Cut") + "1 0 1\n",
     5,
     {"Mine"}},
    {"damage before any preset", "", "junk\n" + Header("After") + kClicksRows, 1, {}},
    // A short preset ends where its damaged header is, not with the next one's values.
    {"a preset short of values before a header with a capital",
     Header("Mine") + kClicksRows,
     Header("Short") + "1 0 1 6 1 1\nP" + Header("Next").substr(1) + kClicksRows,
     6,
     {"Mine"}},
    {"a preset short of values before a header cut at its start",
     Header("Mine") + kClicksRows,
     Header("Short") + "1 0 1 6 1 1\n" + Header("Next").substr(7) + kClicksRows,
     6,
     {"Mine"}},
    {"a preset short of values before a header turned into a comment",
     Header("Mine") + kClicksRows,
     Header("Short") + "1 0 1 6 1 1\n; " + Header("Next") + kClicksRows,
     7,
     {"Mine"}},
    {"a byte order mark before the damage", "\xEF\xBB\xBF", "junk\n" + Header("After") + kClicksRows, 1, {}},
    {"a comment longer than any line the writer makes, then damage",
     ";" + std::string(2000, 'c') + "\n" + Header("Mine") + kClicksRows,
     "junk\n",
     5,
     {"Mine"}},
};

const std::string kNewRows = kVinylCleanRows; // Save As of the active set, factory preset 0

class DamagedPresetsFileTest : public PresetTest {};

TEST_F(DamagedPresetsFileTest, ASaveAfterReadingADamagedUserPresetsFileKeepsEveryPresetItHeld) {
    for (const Damaged& d : kDamaged) {
        SCOPED_TRACE(d.what);
        writePresets(d.readable + d.rest);
        Instance in = Open();
        const PresetFileResult read = in.mgr->reloadUserPresets();
        EXPECT_FALSE(read);
        EXPECT_TRUE(read.message.contains("line " + juce::String(d.line))) << read.message;
        EXPECT_EQ(in.userNames(), d.names);

        ASSERT_TRUE(in.mgr->saveAsUserPreset("New"));
        EXPECT_EQ(presetsText(), d.readable + Header("New") + kNewRows + d.rest);

        Names after = d.names;
        after.push_back("New");
        EXPECT_EQ(Open().userNames(), after) << "and it reads as before, with the new one";
    }
}

TEST_F(DamagedPresetsFileTest, AnImportOfADamagedFileTakesThePresetsBeforeTheDamageAndSaysWhereItIs) {
    const juce::File damaged = root.getChildFile("damaged.txt");
    for (const Damaged& d : kDamaged) {
        SCOPED_TRACE(d.what);
        writePresets(Header("Kept") + kClicksRows);
        const std::string text = d.readable + d.rest;
        ASSERT_TRUE(damaged.replaceWithData(text.data(), text.size()));
        Instance in = Open();
        plug::LogCapture log;

        const PresetFileResult result = in.mgr->importPresetFile(damaged.getFullPathName());
        const juce::String& said = result.message;
        EXPECT_EQ(static_cast<bool>(result), !d.names.empty()) << said;
        EXPECT_TRUE(said.contains(damaged.getFullPathName())) << said;
        EXPECT_TRUE(said.contains("line " + juce::String(d.line))) << said;
        const juce::String count = d.names.empty()       ? "No presets were imported"
                                   : d.names.size() == 1 ? "1 preset from before that line was imported"
                                                         : juce::String(static_cast<int>(d.names.size())) +
                                                               " presets from before that line were imported";
        EXPECT_TRUE(said.contains(count)) << said;
        EXPECT_TRUE(log.contains("error reading preset file " + damaged.getFullPathName().toStdString()));

        Names expected = {"Kept"};
        expected.insert(expected.end(), d.names.begin(), d.names.end());
        EXPECT_EQ(in.userNames(), expected);
        EXPECT_EQ(Open().userNames(), expected) << "and they are saved";
    }
}

// A comment stays with the preset below it while that preset is written
// under its name; the comments of presets renamed or deleted go to the head.
TEST_F(DamagedPresetsFileTest, CommentsAndBlankLinesOutliveEverySave) {
    const std::string theirs = "; theirs\n" + Header("Theirs", "Other Plug", 2) + "3 4\n";
    writePresets("; Transfers of 2024\n\n" + Header("A") + kClicksRows + "; B is for shellac\n" +
                 Header("B") + kVinylCleanRows + "\n; C: noisy\n" + Header("C") + kClicksRows + theirs +
                 "; end\n");
    Instance in = Open();
    ASSERT_EQ(in.userNames(), (Names{"A", "B", "C"}));

    in.mgr->selectPreset(kNumFactory + 1);
    in.processor->setParamValue(kPelClickThresh, 11.0f);
    ASSERT_TRUE(in.mgr->saveCurrentUserPreset());
    const std::string savedB = Header("B") + "1 0 1 11 1 1\n24 0 9 0 0\n";
    EXPECT_EQ(presetsText(), "; Transfers of 2024\n\n" + Header("A") + kClicksRows + "; B is for shellac\n" +
                                 savedB + "\n; C: noisy\n" + Header("C") + kClicksRows + theirs + "; end\n");

    ASSERT_TRUE(in.mgr->changeUserPresets([&] {
        juce::Array<PresetRecord*> edited;
        ASSERT_TRUE(in.bank->copyUserPresets(edited));
        PresetRecordFree(edited.removeAndReturn(2)); // C
        PresetRecordSetName(edited[0], "A2");
        in.bank->setUserPresets(edited);
    }));
    const std::string expected = "; Transfers of 2024\n\n\n; C: noisy\n" + Header("A2") + kClicksRows +
                                 "; B is for shellac\n" + savedB + theirs + "; end\n";
    EXPECT_EQ(presetsText(), expected);
    ASSERT_TRUE(in.mgr->saveAndBroadcast());
    EXPECT_EQ(presetsText(), expected) << "a save of the same presets changes nothing";
}

} // namespace
