#include "editor/presets/PresetFixture.h"

#include "presets/PresetFileStorage.h"
#include "processor/PelParamIndex.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

using namespace presets;

using Names = std::vector<std::string>;

/// Root may write any file: what the permissions forbid, only a user who is
/// not root is refused (the tests run as one, too).
bool IsRoot() {
    return geteuid() == 0;
}

mode_t PermissionsOf(const juce::File& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.getFullPathName().toRawUTF8(), &status), 0);
    return status.st_mode & 07777;
}

/// The temporary files that saves made beside `file`, named as they name them.
juce::Array<juce::File> TemporariesBeside(const juce::File& file) {
    return file.getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false,
                                                    file.getFileName() + ".*.tmp");
}

class PresetSaveTest : public PresetTest {
protected:
    static juce::Array<juce::File> temporaries() { return TemporariesBeside(presetsFile()); }
};

/// What stands in the way of a save, and the reason the user reads. Placing
/// one that is in place already does nothing; lifting it lets the test go on.
struct Obstacle {
    const char* what;
    void (*place)(const juce::File& presets);
    void (*lift)(const juce::File& presets);
    const char* reason;
    bool onlyForAUser; ///< no obstacle to root
};

/// No file of this process grows past this many bytes while it is placed.
constexpr rlim_t kFileSizeLimit = 64;
rlimit gFileSizeBefore{};

void SetPermissions(const juce::File& file, mode_t mode) {
    ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), mode), 0);
}

const Obstacle kObstacles[] = {
    {"a folder that the user may not write",
     [](const juce::File& presets) { SetPermissions(presets.getParentDirectory(), 0555); },
     [](const juce::File& presets) { SetPermissions(presets.getParentDirectory(), 0755); },
     "Permission denied", true},
    {"a presets file that the user may not write",
     [](const juce::File& presets) { SetPermissions(presets, 0444); },
     [](const juce::File& presets) { SetPermissions(presets, 0644); }, "Permission denied", true},
    {"a disk that fills up during the write, wherever the file is written",
     [](const juce::File&) {
         std::signal(SIGXFSZ, SIG_IGN);
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &gFileSizeBefore), 0);
         rlimit limit = gFileSizeBefore;
         limit.rlim_cur = kFileSizeLimit;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
     },
     [](const juce::File&) {
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &gFileSizeBefore), 0);
         std::signal(SIGXFSZ, SIG_DFL);
     },
     "File too large", false},
    {"a presets file that cannot be read",
     [](const juce::File& presets) {
         if (!presets.isDirectory()) {
             ASSERT_TRUE(presets.deleteFile());
             ASSERT_TRUE(presets.createDirectory());
         }
     },
     [](const juce::File&) {}, "Is a directory", false},
    {"a presets file that leads to a device",
     [](const juce::File& presets) {
         if (!presets.isSymbolicLink()) {
             ASSERT_TRUE(presets.deleteFile());
             ASSERT_EQ(symlink("/dev/null", presets.getFullPathName().toRawUTF8()), 0);
         }
     },
     [](const juce::File&) {}, "a device or a pipe", false},
};

/// The presets file as it stands, folder or text.
std::string Snapshot() {
    const juce::File file = getUserPresetsFile(kProductName);
    return file.isDirectory() ? "<folder>" : file.loadFileAsString().toStdString();
}

TEST_F(PresetSaveTest, AFailedSaveLeavesTheFileAndThePresetsAsTheyWereAndSaysWhy) {
    for (const Obstacle& o : kObstacles) {
        SCOPED_TRACE(o.what);
        if (o.onlyForAUser && IsRoot()) {
            continue;
        }
        Instance in = Open();
        Instance other = Open();
        ASSERT_TRUE(in.mgr->saveAsUserPreset("Kept"));
        deliverChangeMessages();
        const PresetRecord* othersRecord = other.bank->getPreset(kNumFactory);
        in.mgr->selectPreset(kClicks);
        o.place(presetsFile());
        const std::string before = Snapshot();

        plug::LogCapture log;
        const PresetFileResult saveAs = in.mgr->saveAsUserPreset("New");
        o.lift(presetsFile());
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
        o.place(presetsFile());
        const PresetFileResult save = in.mgr->saveCurrentUserPreset();
        o.lift(presetsFile());
        EXPECT_FALSE(save);
        EXPECT_EQ(in.bank->getPreset(kNumFactory)->values[kPelClickThresh],
                  FactoryValues(kVinylClean)[kPelClickThresh]);
        EXPECT_TRUE(in.bank->isModified());
        EXPECT_EQ(in.shownName(), "Kept*");

        EXPECT_EQ(Snapshot(), before);
        deliverChangeMessages();
        EXPECT_EQ(other.bank->getPreset(kNumFactory), othersRecord) << "a failed save sends nothing";
        EXPECT_TRUE(temporaries().isEmpty());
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
    EXPECT_TRUE(temporaries().isEmpty());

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
            [](const juce::File&) {},
        });
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        PresetFileSetMoves(system);

        EXPECT_EQ(static_cast<bool>(saved), c.removesTheOld && !c.moveFails) << saved.message;
        if (!c.removesTheOld) {
            EXPECT_EQ(presetsText(), mine);
            EXPECT_TRUE(temporaries().isEmpty());
            EXPECT_TRUE(saved.message.contains("Input/output error")) << saved.message;
            EXPECT_TRUE(saved.message.contains("The presets file is unchanged")) << saved.message;
        } else if (!c.moveFails) {
            EXPECT_EQ(presetsText(), withNew);
            EXPECT_TRUE(temporaries().isEmpty());
        } else {
            EXPECT_FALSE(presetsFile().exists());
            EXPECT_TRUE(temporaries().isEmpty());
            // Under a name that says what it holds, not a temporary file's.
            const juce::File kept = presetsFile().getSiblingFile("Pellago 6 Presets (kept copy).txt");
            ASSERT_TRUE(kept.existsAsFile());
            EXPECT_EQ(kept.loadFileAsString().toStdString(), withNew);
            EXPECT_TRUE(saved.message.contains(kept.getFullPathName())) << saved.message;
            EXPECT_FALSE(saved.message.contains("unchanged")) << saved.message;

            // The next save, with the system's replace, must not write over the only copy.
            const PresetFileResult next = in.mgr->saveAsUserPreset("Next");
            EXPECT_FALSE(next);
            EXPECT_TRUE(next.message.contains(kept.getFullPathName())) << next.message;
            EXPECT_EQ(kept.loadFileAsString().toStdString(), withNew);
            EXPECT_TRUE(temporaries().isEmpty());
            ASSERT_TRUE(kept.moveFileTo(presetsFile())); // as the message says
            EXPECT_EQ(Open().userNames(), (Names{"Mine", "New"}));
        }
        for (const juce::File& left : temporaries()) {
            left.deleteFile();
        }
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
        EXPECT_TRUE(temporaries().isEmpty());
        deliverChangeMessages();
        EXPECT_EQ(other.userNames(), (Names{"Mine", "Theirs"})) << "the other instance was told";
    }
}

TEST_F(PresetSaveTest, ASaveThroughALinkReplacesTheFileItLeadsToInThatFilesFolderAndKeepsTheLink) {
    // The user keeps the file in a synced folder and links to it.
    const juce::File synced = root.getChildFile("synced").getChildFile(presetsFile().getFileName());
    const juce::File hop = root.getChildFile("hop.txt");
    const juce::File folder = presetsFile().getParentDirectory();
    ASSERT_TRUE(synced.getParentDirectory().createDirectory());
    ASSERT_TRUE(folder.createDirectory());
    struct Case {
        const char* what;
        juce::String link;
        juce::String hopLink; ///< where `hop` leads; empty for no hop
        bool fileThere;
    };
    const Case cases[] = {
        {"an absolute link", synced.getFullPathName(), {}, true},
        {"a relative link", synced.getRelativePathFrom(folder), {}, true},
        {"a relative link to a relative link", hop.getRelativePathFrom(folder),
         synced.getRelativePathFrom(root), true},
        {"a link to a file not made yet", synced.getFullPathName(), {}, false},
    };
    const std::string mine = Header("Mine") + kClicksRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(symlink(c.link.toRawUTF8(), presetsFile().getFullPathName().toRawUTF8()), 0);
        if (c.hopLink.isNotEmpty()) {
            ASSERT_EQ(symlink(c.hopLink.toRawUTF8(), hop.getFullPathName().toRawUTF8()), 0);
        }
        if (c.fileThere) {
            ASSERT_TRUE(synced.replaceWithData(mine.data(), mine.size()));
        }
        Instance in = Open();

        // The system's replace, watched.
        juce::File replaced;
        juce::File replacement;
        const PresetFileMoves system = PresetFileSetMoves({});
        PresetFileSetMoves({[&](const juce::File& temporary, const juce::File& target) {
                                replacement = temporary;
                                replaced = target;
                                return system.replace(temporary, target);
                            },
                            system.move, system.syncFolder});
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        PresetFileSetMoves(system);

        ASSERT_TRUE(saved) << saved.message;
        EXPECT_EQ(replaced, synced);
        EXPECT_EQ(replacement.getParentDirectory(), synced.getParentDirectory());
        EXPECT_TRUE(presetsFile().isSymbolicLink());
        EXPECT_EQ(presetsFile().getNativeLinkedTarget(), c.link);
        EXPECT_EQ(synced.loadFileAsString().toStdString(),
                  (c.fileThere ? mine : "") + Header("New") + kVinylCleanRows);
        EXPECT_EQ(synced.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
            << "no temporary file is left";
        EXPECT_TRUE(temporaries().isEmpty());
        EXPECT_EQ(Open().userNames(), c.fileThere ? (Names{"Mine", "New"}) : Names{"New"});
        ASSERT_TRUE(presetsFile().deleteFile());
        hop.deleteFile();
        synced.deleteFile();
    }
}

TEST_F(PresetSaveTest, ASaveKeepsTheFilesPermissionsAndReplacesNoFileThatTheUserMayNotWrite) {
    struct Case {
        const char* what;
        mode_t permissions;
    };
    const Case cases[] = {
        {"private", 0600},
        {"shared with the group", 0660},
        {"readable by all", 0644},
        {"read-only", 0444},
    };
    const std::string mine = Header("Mine") + kClicksRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePresets(mine);
        SetPermissions(presetsFile(), c.permissions);
        Instance in = Open();
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        const bool mayWrite = IsRoot() || (c.permissions & S_IWUSR) != 0;

        EXPECT_EQ(static_cast<bool>(saved), mayWrite) << saved.message;
        EXPECT_EQ(PermissionsOf(presetsFile()), c.permissions);
        if (mayWrite) {
            EXPECT_EQ(presetsText(), mine + Header("New") + kVinylCleanRows);
        } else {
            EXPECT_EQ(presetsText(), mine);
            EXPECT_TRUE(saved.message.contains("Permission denied")) << saved.message;
            EXPECT_TRUE(saved.message.contains("The presets file is unchanged")) << saved.message;
            EXPECT_EQ(in.userNames(), Names{"Mine"});
        }
        EXPECT_TRUE(temporaries().isEmpty());
        SetPermissions(presetsFile(), 0644);
    }
}

/// What a name stands for, as the user would find it: what it is and holds,
/// its links followed and named.
std::string Describe(const juce::File& file) {
    if (file.isSymbolicLink()) {
        return "a link to " + file.getNativeLinkedTarget().toStdString() + ", " +
               Describe(file.getLinkedTarget());
    }
    if (file.isDirectory()) {
        return "a folder of " +
               std::to_string(file.getNumberOfChildFiles(juce::File::findFilesAndDirectories));
    }
    return file.existsAsFile() ? "a file of \"" + file.loadFileAsString().toStdString() + "\"" : "nothing";
}

TEST_F(PresetSaveTest, ASaveOrExportLeavesWhatTheUserKeepsUnderTheTemporaryFilesFormerNameAsItWas) {
    // Saves once wrote through "<file>.tmp", whatever stood there.
    struct Neighbour {
        const char* what;
        void (*place)(const juce::File& at, const juce::File& another);
    };
    const Neighbour neighbours[] = {
        {"a file",
         [](const juce::File& at, const juce::File&) { ASSERT_TRUE(at.replaceWithText("notes\n")); }},
        {"a link to another file",
         [](const juce::File& at, const juce::File& another) {
             ASSERT_TRUE(another.replaceWithText("another\n"));
             ASSERT_TRUE(another.createSymbolicLink(at, false));
         }},
        {"an empty folder",
         [](const juce::File& at, const juce::File&) { ASSERT_TRUE(at.createDirectory()); }},
    };
    const juce::File exported = root.getChildFile("out.txt");
    struct Target {
        const char* what;
        juce::File file;
        const char* before; ///< what it holds; null for a file not there
    };
    const std::string mine = Header("Mine") + kClicksRows;
    const Target targets[] = {
        {"the user presets file", presetsFile(), mine.c_str()},
        {"an export to a new file", exported, nullptr},
        {"an export over a file", exported, "old export\n"},
    };
    const juce::File another = root.getChildFile("another.txt");
    for (const Target& t : targets) {
        for (const Neighbour& n : neighbours) {
            SCOPED_TRACE(std::string(t.what) + ", " + n.what);
            writePresets(mine);
            if (t.before) {
                ASSERT_TRUE(t.file.replaceWithText(t.before, false, false, "\n"));
            }
            const juce::File at = t.file.getSiblingFile(t.file.getFileName() + ".tmp");
            n.place(at, another);
            const std::string standing = Describe(at);
            Instance in = Open();

            const bool isExport = t.file == exported;
            const PresetFileResult done = isExport ? in.mgr->writePresetFile(exported.getFullPathName())
                                                   : in.mgr->saveAsUserPreset("New");
            ASSERT_TRUE(done) << done.message;
            EXPECT_EQ(Describe(at), standing);
            EXPECT_EQ(t.file.loadFileAsString().toStdString(),
                      isExport ? mine : mine + Header("New") + kVinylCleanRows);
            EXPECT_TRUE(TemporariesBeside(t.file).isEmpty());
            at.deleteRecursively();
            another.deleteFile();
            exported.deleteFile();
        }
    }
}

} // namespace
