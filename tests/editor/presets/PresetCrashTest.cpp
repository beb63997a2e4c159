// A host killed at any moment of a save, a first save, an import or an
// export: the file is whole afterwards, the old one or the new one, and the
// next save works. A child process runs the product's own save code in a
// loop and is killed at a random moment (seeded), again and again.

#include "editor/presets/PresetFixture.h"
#include "editor/presets/SavingProcess.h"

#include <csignal>
#include <random>

namespace {

using namespace presets;

using Names = std::vector<std::string>;

const Names kBase = {"A", "B"};
const Names kMore = {"A", "B", "C"};
const Names kImported = {"A", "B", "X"};

struct Operation {
    const char* what;
    /// Where the file stands before each kill: the user presets file or the export.
    bool exports;
    bool firstSave;
    bool inPlace; ///< the file has a second name, so that a save writes it in place
    /// One round of the child's endless loop.
    void (*round)(const juce::File& presets, const juce::File& exported, const juce::File& importFile);
    std::vector<Names>
        whole; ///< what the file may hold after a kill; none also where `firstSave` or `exports`
};

void SaveNames(const juce::File& file, const Names& names) {
    std::FILE* f = Utf8FileOpen(file.getFullPathName().toRawUTF8(), "wb");
    for (const std::string& name : names) {
        PresetRecordHandle record(PresetRecordCreate(name.c_str(), kProductName, 604, 11));
        PresetFileWrite(f, record.get());
    }
    std::fclose(f);
}

/// A save that adds a preset, and one that takes it away again.
void SaveAPresetAndTakeItBack(const juce::File& presets, const juce::File&, const juce::File&) {
    SavingInstance host(presets);
    host.add("C");
    host.save();
    host.removeLast();
    host.save();
}

const Operation kOperations[] = {
    {"a save", false, false, false, SaveAPresetAndTakeItBack, {kBase, kMore}},
    {"a first save",
     false,
     true,
     false,
     [](const juce::File& presets, const juce::File&, const juce::File&) {
         presets.deleteFile();
         SavingInstance host(presets);
         host.add("A");
         host.add("B");
         host.save();
     },
     {kBase}},
    {"an import",
     false,
     false,
     false,
     [](const juce::File& presets, const juce::File&, const juce::File& importFile) {
         SavingInstance host(presets);
         host.import(importFile);
         host.save();
         host.removeLast();
         host.save();
     },
     {kBase, kImported}},
    {"an export",
     true,
     false,
     false,
     [](const juce::File& presets, const juce::File& exported, const juce::File&) {
         SavingInstance host(presets);
         host.exportTo(exported);
         host.add("C");
         host.exportTo(exported);
     },
     {kBase, kMore}},
    {"a save in place of a file with a second name",
     false,
     false,
     true,
     SaveAPresetAndTakeItBack,
     {kBase, kMore}},
};

class PresetCrashTest : public PresetTest {};

TEST_F(PresetCrashTest, AKillAtAnyMomentLeavesAWholeFileAndTheNextSaveWorks) {
    constexpr int kRounds = 20;
    constexpr int kLongestWaitUs = 20000;
    const juce::File exported = root.getChildFile("export.txt");
    const juce::File importFile = root.getChildFile("import.txt");
    const juce::File secondName = root.getChildFile("second name.txt");
    const juce::File backup = presetsFile().getSiblingFile("Pellago 6 Presets (backup copy).txt");
    ASSERT_TRUE(presetsFile().getParentDirectory().createDirectory());
    SaveNames(importFile, {"X"});
    int seed = 20270104;
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.what);
        std::mt19937 random(static_cast<unsigned>(seed++));
        std::uniform_int_distribution<int> wait(0, kLongestWaitUs);
        SaveNames(presetsFile(), kBase);
        if (op.inPlace) {
            ASSERT_EQ(
                link(presetsFile().getFullPathName().toRawUTF8(), secondName.getFullPathName().toRawUTF8()),
                0);
        }
        const juce::File& target = op.exports ? exported : presetsFile();
        int backupsLeft = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            const pid_t child = StartChild([&] {
                for (;;) {
                    op.round(presetsFile(), exported, importFile);
                }
            });
            usleep(static_cast<useconds_t>(wait(random)));
            kill(child, SIGKILL);
            EndedWell(child);

            // A save cut short while it wrote in place leaves the file's whole
            // copy, from which the next save puts the file back first; one
            // cut short before it wrote leaves a copy that the next save removes.
            const bool backupLeft = PresetFileLeftCopy(presetsFile()) == backup;
            const juce::File& whole = backupLeft ? backup : target;
            bool readsWhole = false;
            const Names names = NamesIn(whole, &readsWhole);
            const bool none = !whole.exists() && (op.firstSave || op.exports);
            EXPECT_TRUE(none ||
                        (readsWhole && std::find(op.whole.begin(), op.whole.end(), names) != op.whole.end()))
                << whole.getFileName() << " holds " << names.size() << " presets";

            SavingInstance next(presetsFile());
            next.add("Next");
            const juce::Result saved = op.exports ? next.exportTo(exported) : next.save();
            EXPECT_TRUE(saved.wasOk()) << saved.getErrorMessage();
            if (backupLeft) {
                ++backupsLeft;
                EXPECT_FALSE(backup.exists());
                // The saver had read the file as the killed save left it; its
                // save goes on from the whole copy, with its own preset.
                Names after = NamesIn(presetsFile(), &readsWhole);
                EXPECT_TRUE(readsWhole);
                const auto saversOwn = std::find(after.begin(), after.end(), "Next");
                ASSERT_NE(saversOwn, after.end());
                after.erase(saversOwn);
                EXPECT_TRUE(std::find(op.whole.begin(), op.whole.end(), after) != op.whole.end())
                    << after.size() << " presets besides the saver's";
            }
            SaveNames(presetsFile(), kBase);
            if (op.inPlace && !Utf8FileSame(presetsFile().getFullPathName().toRawUTF8(),
                                            secondName.getFullPathName().toRawUTF8())) {
                secondName.deleteFile();
                ASSERT_EQ(link(presetsFile().getFullPathName().toRawUTF8(),
                               secondName.getFullPathName().toRawUTF8()),
                          0);
            }
            exported.deleteFile();
        }
        std::printf("%s: %d of %d kills left a backup copy\n", op.what, backupsLeft, kRounds);
        secondName.deleteFile();
    }
}

} // namespace
