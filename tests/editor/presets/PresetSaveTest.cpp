#include "editor/presets/PresetFixture.h"

#include "presets/PresetFileStorage.h"
#include "processor/PelParamIndex.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

using namespace presets;

using Names = std::vector<std::string>;

class PresetSaveTest : public PresetTest {
protected:
    static juce::File temporaryFile() {
        return presetsFile().getSiblingFile(presetsFile().getFileName() + ".tmp");
    }
};

/// What stands in the way of a save, and the reason the user reads. Placing
/// one that is in place already does nothing; lifting it lets the test go on.
struct Obstacle {
    const char* what;
    void (*place)(const juce::File& presets, const juce::File& temporary);
    void (*lift)();
    const char* reason;
};

/// No file of this process grows past this many bytes while it is placed.
constexpr rlim_t kFileSizeLimit = 64;
rlimit gFileSizeBefore{};

const Obstacle kObstacles[] = {
    {"a folder where the temporary file goes",
     [](const juce::File&, const juce::File& temporary) { ASSERT_TRUE(temporary.createDirectory()); }, [] {},
     "Is a directory"},
    {"a full disk",
     [](const juce::File&, const juce::File& temporary) {
         if (!temporary.isSymbolicLink()) {
             ASSERT_EQ(symlink("/dev/full", temporary.getFullPathName().toRawUTF8()), 0);
         }
     },
     [] {}, "No space left on device"},
    {"a disk that fills up during the write, wherever the file is written",
     [](const juce::File&, const juce::File&) {
         std::signal(SIGXFSZ, SIG_IGN);
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &gFileSizeBefore), 0);
         rlimit limit = gFileSizeBefore;
         limit.rlim_cur = kFileSizeLimit;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
     },
     [] {
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &gFileSizeBefore), 0);
         std::signal(SIGXFSZ, SIG_DFL);
     },
     "File too large"},
    {"a presets file that cannot be read",
     [](const juce::File& presets, const juce::File&) {
         if (!presets.isDirectory()) {
             ASSERT_TRUE(presets.deleteFile());
             ASSERT_TRUE(presets.createDirectory());
         }
     },
     [] {}, "Is a directory"},
};

/// The presets file as it stands, folder or text.
std::string Snapshot() {
    const juce::File file = getUserPresetsFile(kProductName);
    return file.isDirectory() ? "<folder>" : file.loadFileAsString().toStdString();
}

TEST_F(PresetSaveTest, AFailedSaveLeavesTheFileAndThePresetsAsTheyWereAndSaysWhy) {
    for (const Obstacle& o : kObstacles) {
        SCOPED_TRACE(o.what);
        Instance in = Open();
        Instance other = Open();
        ASSERT_TRUE(in.mgr->saveAsUserPreset("Kept"));
        deliverChangeMessages();
        const PresetRecord* othersRecord = other.bank->getPreset(kNumFactory);
        in.mgr->selectPreset(kClicks);
        o.place(presetsFile(), temporaryFile());
        const std::string before = Snapshot();

        plug::LogCapture log;
        const PresetFileResult saveAs = in.mgr->saveAsUserPreset("New");
        o.lift();
        EXPECT_FALSE(saveAs);
        EXPECT_TRUE(saveAs.message.contains(presetsFile().getFullPathName())) << saveAs.message;
        EXPECT_TRUE(saveAs.message.contains(o.reason)) << saveAs.message;
        EXPECT_TRUE(log.contains("error saving preset file")) << "at Error level";
        EXPECT_EQ(in.userNames(), Names{"Kept"});
        EXPECT_EQ(in.bank->getCurrentIndex(), kClicks);
        EXPECT_EQ(in.shownName(), "Clicks");

        // "Save" of a modified user preset.
        in.mgr->selectPreset(kNumFactory);
        in.processor->setParamValue(kPelClickThresh, 11.0f);
        in.mgr->updateBanks();
        ASSERT_EQ(in.shownName(), "Kept*");
        o.place(presetsFile(), temporaryFile());
        const PresetFileResult save = in.mgr->saveCurrentUserPreset();
        o.lift();
        EXPECT_FALSE(save);
        EXPECT_EQ(in.bank->getPreset(kNumFactory)->values[kPelClickThresh],
                  FactoryValues(kVinylClean)[kPelClickThresh]);
        EXPECT_TRUE(in.bank->isModified());
        EXPECT_EQ(in.shownName(), "Kept*");

        EXPECT_EQ(Snapshot(), before);
        deliverChangeMessages();
        EXPECT_EQ(other.bank->getPreset(kNumFactory), othersRecord) << "a failed save sends nothing";
        temporaryFile().deleteRecursively();
        presetsFile().deleteRecursively();
    }
}

TEST_F(PresetSaveTest, ASaveKeepsWhatTheFileHoldsBesidesThisInstancesPresets) {
    const std::string foreign = Header("Foreign", "Other Plug", 2) + "3 4\n";
    const std::string unreadable = "junk line\n" + Header("After the error") + kClicksRows;
    writePresets(Header("Legacy", "Pellago", 2) + "1 1\n" + Header("Mine") + kClicksRows + foreign +
                 Header("Also mine") + kVinylCleanRows + unreadable);
    Instance in = Open();
    ASSERT_EQ(in.userNames(), (Names{"Legacy", "Mine", "Also mine"}));

    // Another host's instance saved since, converting the legacy preset and adding one of its own.
    const std::string legacyConverted = Header("Legacy") + "1 1 0 0 0 0\n0 0 0 0 0\n";
    const std::string theirs = Header("Theirs") + kClicksRows;
    writePresets(legacyConverted + Header("Mine") + kClicksRows + Header("Also mine") + kVinylCleanRows +
                 theirs + foreign + unreadable);

    ASSERT_TRUE(in.mgr->saveAsUserPreset("New"));
    const std::string own =
        legacyConverted + Header("Mine") + kClicksRows + Header("Also mine") + kVinylCleanRows;
    EXPECT_EQ(presetsText(), own + Header("New") + kVinylCleanRows + theirs + foreign + unreadable);
    EXPECT_FALSE(temporaryFile().exists());

    // Deleting one of its own presets deletes only that one.
    ASSERT_TRUE(in.mgr->changeUserPresets([&] {
        juce::Array<PresetRecord*> edited;
        ASSERT_TRUE(in.bank->copyUserPresets(edited));
        PresetRecordFree(edited.removeAndReturn(1)); // "Mine"
        in.bank->setUserPresets(edited);
    }));
    EXPECT_EQ(presetsText(), legacyConverted + Header("Also mine") + kVinylCleanRows + Header("New") +
                                 kVinylCleanRows + theirs + foreign + unreadable);

    // Saved again, nothing is doubled.
    ASSERT_TRUE(in.mgr->saveAndBroadcast());
    EXPECT_EQ(presetsText(), legacyConverted + Header("Also mine") + kVinylCleanRows + Header("New") +
                                 kVinylCleanRows + theirs + foreign + unreadable);

    Instance later = Open();
    EXPECT_EQ(later.userNames(), (Names{"Legacy", "Also mine", "New", "Theirs"}));
}

/// The system's replace failing, as it may on Windows, before or after it
/// took the old file away.
struct FailingReplace {
    const char* what;
    bool removesTheOld;
    bool moveFails;
};

TEST_F(PresetSaveTest, AReplaceThatFailsNeverLosesTheOnlyCopy) {
    const FailingReplace cases[] = {
        {"the old file still in place", false, false},
        {"the old file removed, the new one moved into its place", true, false},
        {"the old file removed and the new one kept beside it", true, true},
    };
    const std::string mine = Header("Mine") + kClicksRows;
    const std::string withNew = mine + Header("New") + kVinylCleanRows;
    for (const FailingReplace& c : cases) {
        SCOPED_TRACE(c.what);
        writePresets(mine);
        Instance in = Open();
        static const FailingReplace* now;
        now = &c;
        const PresetFileMoves system = PresetFileSetMoves({
            [](const juce::File&, const juce::File& target) {
                if (now->removesTheOld) {
                    target.deleteFile();
                }
                errno = EIO;
                return false;
            },
            [](const juce::File& temporary, const juce::File& target) {
                errno = EACCES;
                return !now->moveFails && temporary.moveFileTo(target);
            },
        });
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        PresetFileSetMoves(system);

        EXPECT_EQ(static_cast<bool>(saved), c.removesTheOld && !c.moveFails) << saved.message;
        if (!c.removesTheOld) {
            EXPECT_EQ(presetsText(), mine);
            EXPECT_FALSE(temporaryFile().exists());
            EXPECT_TRUE(saved.message.contains("Input/output error")) << saved.message;
            EXPECT_TRUE(saved.message.contains("The presets file is unchanged")) << saved.message;
        } else if (!c.moveFails) {
            EXPECT_EQ(presetsText(), withNew);
            EXPECT_FALSE(temporaryFile().exists());
        } else {
            EXPECT_FALSE(presetsFile().exists());
            EXPECT_EQ(temporaryFile().loadFileAsString().toStdString(), withNew);
            EXPECT_TRUE(saved.message.contains(temporaryFile().getFullPathName())) << saved.message;
            EXPECT_FALSE(saved.message.contains("unchanged")) << saved.message;

            // The next save, with the system's replace, must not write over the only copy.
            const PresetFileResult next = in.mgr->saveAsUserPreset("Next");
            EXPECT_FALSE(next);
            EXPECT_TRUE(next.message.contains(temporaryFile().getFullPathName())) << next.message;
            EXPECT_EQ(temporaryFile().loadFileAsString().toStdString(), withNew);
            ASSERT_TRUE(temporaryFile().moveFileTo(presetsFile())); // as the message says
            EXPECT_EQ(Open().userNames(), (Names{"Mine", "New"}));
        }
        temporaryFile().deleteFile();
    }
}

TEST_F(PresetSaveTest, AnExportOntoTheUserPresetsFileSavesItAsSaveDoes) {
    const std::string mine = Header("Mine") + kClicksRows;
    const std::string foreign = Header("Foreign", "Other Plug", 2) + "3 4\n";
    const std::string unreadable = "junk line\n" + Header("After the error") + kClicksRows;
    const juce::File folderLink = root.getChildFile("presets folder");
    ASSERT_TRUE(presetsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE(presetsFile().getParentDirectory().createSymbolicLink(folderLink, true));
    struct Case {
        const char* what;
        juce::File target;
    };
    const Case cases[] = {
        {"by its own path", presetsFile()},
        {"through a link to its folder", folderLink.getChildFile(presetsFile().getFileName())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePresets(mine + foreign + unreadable);
        Instance in = Open();
        Instance other = Open();
        const std::string theirs = Header("Theirs") + kClicksRows; // saved since by another host
        writePresets(mine + theirs + foreign + unreadable);

        ASSERT_TRUE(in.mgr->writePresetFile(c.target.getFullPathName()));
        EXPECT_EQ(presetsText(), mine + theirs + foreign + unreadable);
        EXPECT_FALSE(temporaryFile().exists());
        deliverChangeMessages();
        EXPECT_EQ(other.userNames(), (Names{"Mine", "Theirs"})) << "the other instance was told";
    }
}

} // namespace
