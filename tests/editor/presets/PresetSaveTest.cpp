/*
 * Runs saves and exports of user presets against real files, links and permissions in a test
 * folder, then compares the file's exact text, the presets in memory and the message for the user.
 * A test writes the file, opens an Instance that loads it, often changes the file or its
 * surroundings after that, and saves through the Instance's mgr. A second Instance shows whether
 * the change message was sent. Failures come from the system itself (modes, limits, links) or from
 * functions put in with PresetFileSetMoves, which hold for the whole process and must be put back
 * before a test goes on. Tables of cases share one fixture folder, so each pass clears what the
 * next one would trip over.
 */
#include "editor/presets/PresetFixture.h"

#include "presets/PresetFileStorage.h"
#include "processor/PelParamIndex.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <map>

namespace {

using namespace presets;

using Names = std::vector<std::string>;

// Follows links, so for a linked file these are the target's permissions. The mask drops the file
// type bits and keeps the set-id and sticky bits with the nine ordinary ones.
mode_t PermissionsOf(const juce::File& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.getFullPathName().toRawUTF8(), &status), 0);
    return status.st_mode & 07777;
}

/// The temporary files that saves made beside `file`, named as they name them.
juce::Array<juce::File> TemporariesBeside(const juce::File& file) {
    // The pattern needs something between the two dots: "out.txt.0badf00d.tmp" matches, while a
    // plain "out.txt.tmp" does not. The test that puts a user's own file under that plain name
    // relies on this. Folders are counted too.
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
    // A plain function pointer, so a lambda in the table can capture nothing. What `place` must
    // remember for `lift` goes into a global.
    void (*place)(const juce::File& presets);
    void (*lift)(const juce::File& presets);
    const char* reason;
    // Permission bits do not stop root from writing, so such a case would see the save succeed in
    // a run as root and is skipped there.
    bool onlyForAUser; ///< no obstacle to root
};

/// No file of this process grows past this many bytes while it is placed.
constexpr rlim_t kFileSizeLimit = 64;
// Carries the limit from `place` to `lift`. The limit is the whole process's, so it stays low for
// everything else the test writes until `lift` puts this value back.
rlimit gFileSizeBefore{};

// Returns nothing because a fatal assertion may stand only in a void function. When it fails it
// leaves this function, and the caller carries on.
void SetPermissions(const juce::File& file, mode_t mode) {
    ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), mode), 0);
}

// The first three obstacles are really taken away by `lift`. The last two leave the folder or the
// link standing, so their second `place` finds it there, and the test deletes it at the end of the
// pass. The reasons are the system's own error texts, except for the device, whose wording is the
// product's.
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
         // By default this signal ends the process when a write passes the limit. Ignored, it lets
         // the write fail with EFBIG, which is the "File too large" that the case expects.
         std::signal(SIGXFSZ, SIG_IGN);
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &gFileSizeBefore), 0);
         rlimit limit = gFileSizeBefore;
         // Lowers the soft limit and leaves the hard one, since a process without privileges may
         // raise its soft limit again only up to the hard one.
         limit.rlim_cur = kFileSizeLimit;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
     },
     [](const juce::File&) {
         // The limit goes up before the signal gets its default action back. In the other order a
         // write in between could end the test run.
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &gFileSizeBefore), 0);
         std::signal(SIGXFSZ, SIG_DFL);
     },
     "File too large", false},
    {"a presets file that cannot be read",
     [](const juce::File& presets) {
         // The presets file is replaced by a folder of the same name. It can be opened but not
         // read as a file, so the save fails before it knows what the file holds besides its own
         // presets.
         if (!presets.isDirectory()) {
             ASSERT_TRUE(presets.deleteFile());
             ASSERT_TRUE(presets.createDirectory());
         }
     },
     [](const juce::File&) {}, "Is a directory", false},
    {"a presets file that leads to a device",
     [](const juce::File& presets) {
         // Asks about the link itself, not what it leads to, so the second call leaves it alone.
         // Without the check, the link would be deleted and made anew between the two saves.
         if (!presets.isSymbolicLink()) {
             ASSERT_TRUE(presets.deleteFile());
             ASSERT_EQ(symlink("/dev/null", presets.getFullPathName().toRawUTF8()), 0);
         }
     },
     [](const juce::File&) {}, "a device or a pipe", false},
};

/// The presets file as it stands, folder or text.
std::string Snapshot() {
    // A folder has no text to compare, so a fixed word stands for it. That lets the same
    // comparison cover the obstacle that turns the file into a folder.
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
        // Taken after the messages of the first save are delivered, so that the other instance has
        // loaded "Kept". The pointer is compared at the end, not the values: records built anew by
        // a reload would show even if they held the same numbers.
        const PresetRecord* othersRecord = other.bank->getPreset(kNumFactory);
        // Moves away from "Kept" so that the failed save under a new name has a selection to
        // disturb. The current index and the shown name must both still be this factory preset
        // afterwards.
        in.mgr->selectPreset(kClicks);
        o.place(presetsFile());
        // Taken with the obstacle in place, because two of the obstacles change what stands under
        // the file's name and stay there after `lift`.
        const std::string before = Snapshot();

        plug::LogCapture log;
        const PresetFileResult saveAs = in.mgr->saveAsUserPreset("New");
        // Lifted before the first check, so that the checks run with ordinary permissions and
        // limits.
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
        // Differs from the stored click threshold, which makes the preset modified. "Kept" was
        // saved from a newly opened instance and so holds the values of kVinylClean.
        in.processor->setParamValue(kPelClickThresh, 11.0f);
        in.mgr->updateBanks();
        ASSERT_EQ(in.shownName(), "Kept*");
        o.place(presetsFile());
        const PresetFileResult save = in.mgr->saveCurrentUserPreset();
        o.lift(presetsFile());
        EXPECT_FALSE(save);
        // The record in memory must still hold the old threshold. Had the save changed it before
        // writing, the window would show "Kept" as saved although the file never took the edit.
        EXPECT_EQ(in.bank->getPreset(kNumFactory)->values[kPelClickThresh],
                  FactoryValues(kVinylClean)[kPelClickThresh]);
        EXPECT_TRUE(in.bank->isModified());
        EXPECT_EQ(in.shownName(), "Kept*");

        EXPECT_EQ(Snapshot(), before);
        deliverChangeMessages();
        EXPECT_EQ(other.bank->getPreset(kNumFactory), othersRecord) << "a failed save sends nothing";
        EXPECT_TRUE(temporaries().isEmpty());
        // Clears the file, or the folder or link that the last two obstacles leave, so that the
        // next obstacle starts without a presets file.
        presetsFile().deleteRecursively();
    }
}

TEST_F(PresetSaveTest, ASaveKeepsWhatTheFileHoldsBesidesThisInstancesPresets) {
    // A preset of another product in the same file. The instance does not list it among its user
    // presets, yet each save has to write it back.
    const std::string foreign = Header("Foreign", "Other Plug", 2) + "3 4\n";
    const std::string unreadable = "junk line\n" + Header("After the error") + kClicksRows;
    // The foreign preset stands between two of the instance's own, and text that cannot be parsed
    // comes last. A save gathers the own presets at the front and keeps the rest behind them, so
    // the order in the file changes while nothing is dropped.
    writePresets(Header("Legacy", "Pellago", 2) + "1 1\n" + Header("Mine") + kClicksRows + foreign +
                 Header("Also mine") + kVinylCleanRows + unreadable);
    Instance in = Open();
    ASSERT_EQ(in.userNames(), (Names{"Legacy", "Mine", "Also mine"}));

    // Another host's instance saved since, converting the legacy preset and adding one of its own.
    const std::string legacyConverted = Header("Legacy") + "1 1 0 0 0 0\n0 0 0 0 0\n";
    const std::string theirs = Header("Theirs") + kClicksRows;
    // Written behind the instance's back: `in` still has the three presets of its load in memory
    // and knows nothing of "Theirs" when it saves next.
    writePresets(legacyConverted + Header("Mine") + kClicksRows + Header("Also mine") + kVinylCleanRows +
                 theirs + foreign + unreadable);

    ASSERT_TRUE(in.mgr->saveAsUserPreset("New"));
    const std::string own =
        legacyConverted + Header("Mine") + kClicksRows + Header("Also mine") + kVinylCleanRows;
    // The order a save gives: this instance's presets with the new one at their end, then what
    // others added, then the other product's preset, then the unreadable tail byte for byte. The
    // legacy preset appears once, in its converted form of eleven values, the two old ones
    // followed by nine zeros.
    EXPECT_EQ(presetsText(), own + Header("New") + kVinylCleanRows + theirs + foreign + unreadable);
    EXPECT_TRUE(temporaries().isEmpty());

    // Deleting one of its own presets deletes only that one.
    ASSERT_TRUE(in.mgr->changeUserPresets([&] {
        juce::Array<PresetRecord*> edited;
        ASSERT_TRUE(in.bank->copyUserPresets(edited));
        // The record taken out of the array goes back to no bank, so it is freed here. The
        // remaining records are handed to setUserPresets.
        PresetRecordFree(edited.removeAndReturn(1)); // "Mine"
        in.bank->setUserPresets(edited);
    }));
    // "Mine" was in the file and is gone from memory, which a save has to tell apart from
    // "Theirs", in the file too but never deleted by this instance. The first must vanish and the
    // second must stay.
    EXPECT_EQ(presetsText(), legacyConverted + Header("Also mine") + kVinylCleanRows + Header("New") +
                                 kVinylCleanRows + theirs + foreign + unreadable);

    // Saved again, nothing is doubled.
    ASSERT_TRUE(in.mgr->saveAndBroadcast());
    EXPECT_EQ(presetsText(), legacyConverted + Header("Also mine") + kVinylCleanRows + Header("New") +
                                 kVinylCleanRows + theirs + foreign + unreadable);

    // A new load shows that the merged file still reads as a whole: the foreign preset and the
    // unreadable tail do not hide "Theirs" or add names.
    Instance later = Open();
    EXPECT_EQ(later.userNames(), (Names{"Legacy", "Also mine", "New", "Theirs"}));
}

/// The system's replace failing, as it may on Windows, before or after it
/// took the old file away.
struct FailingReplace {
    const char* what;
    bool removesTheOld;
    // Looked at when the save falls back on the move. In the first case the move would succeed, so
    // an unchanged file there also shows that no move is made while the old file still stands.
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
        // Static, so that the functions below can read it without a capture. It is assigned on its
        // own line because a static's initializer runs once: written as one statement, all passes
        // of the loop would use the first case.
        static const FailingReplace* now;
        now = &c;
        // Puts in the three steps of a save in the order replace, move, syncFolder, and returns
        // the ones in use before. They apply to every instance in the process until they are put
        // back.
        const PresetFileMoves system = PresetFileSetMoves({
            [](const juce::File&, const juce::File& target) {
                if (now->removesTheOld) {
                    target.deleteFile();
                }
                // Set after the deletion, which may change errno itself. The save takes its reason
                // from errno, here "Input/output error".
                errno = EIO;
                return false;
            },
            [](const juce::File& temporary, const juce::File& target) {
                errno = EACCES;
                // With moveFails set, the temporary file is not touched and errno stays EACCES.
                // Otherwise the file really moves, so the test sees its contents under the
                // target's name.
                return !now->moveFails && temporary.moveFileTo(target);
            },
            [](const juce::File&) {},
        });
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        // Put back before the checks. An ASSERT that fails leaves the test at once, and the
        // failing functions would otherwise stay in force for the tests after it.
        PresetFileSetMoves(system);

        // The three cases give false, true and false: a replace that fails is still a good save
        // when the old file is gone and the move then puts the new one in its place.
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
            // "Next" is not there: the refused save wrote nothing, neither to the presets file nor
            // into the kept copy.
            EXPECT_EQ(Open().userNames(), (Names{"Mine", "New"}));
        }
        // Nothing is left here when the checks passed. After a failed one, this keeps a leftover
        // temporary file from failing the following cases as well.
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
    // The second path is different text for the same file, so comparing path strings would not
    // recognise it. Both have to be treated as the user presets file.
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
        // "Theirs" reaches the file after both instances have loaded it. An ordinary export writes
        // just the presets in memory and would wipe out "Theirs", the foreign preset and the
        // unreadable tail.
        writePresets(mine + theirs + foreign + unreadable);

        ASSERT_TRUE(in.mgr->writePresetFile(c.target.getFullPathName()));
        EXPECT_EQ(presetsText(), mine + theirs + foreign + unreadable);
        EXPECT_TRUE(temporaries().isEmpty());
        deliverChangeMessages();
        // The other instance loaded the file when it held "Mine" alone, so "Theirs" can only have
        // come from a reload that the export's message set off.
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
        // The text stored in the link. A relative one counts from the folder that holds the link,
        // hence `folder` for the presets file and `root` for the hop.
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
        // symlink fails when the name is taken, so the presets file must not exist at this point.
        // The end of each pass removes the link again.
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
        // The functions in use can be had only by setting others, so empty ones stand in until the
        // next statement. That one has to be separate, because its lambda calls `system`, which
        // must already hold its value.
        const PresetFileMoves system = PresetFileSetMoves({});
        // Notes the two paths and then does the real replace. The lambda refers to variables of
        // this pass, so it must be taken out before they go.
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
        // A rename cannot cross file systems, and a synced folder may be on another one than the
        // link. The temporary file therefore has to be made beside the real file.
        EXPECT_EQ(replacement.getParentDirectory(), synced.getParentDirectory());
        EXPECT_TRUE(presetsFile().isSymbolicLink());
        // Compares the link's own text, so a relative link must stay relative. A link rewritten
        // with the absolute path would lead to the same file and still fail here.
        EXPECT_EQ(presetsFile().getNativeLinkedTarget(), c.link);
        EXPECT_EQ(synced.loadFileAsString().toStdString(),
                  (c.fileThere ? mine : "") + Header("New") + kVinylCleanRows);
        EXPECT_EQ(synced.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
            << "no temporary file is left";
        EXPECT_TRUE(temporaries().isEmpty());
        EXPECT_EQ(Open().userNames(), c.fileThere ? (Names{"Mine", "New"}) : Names{"New"});
        // Deletes the link and not the file it leads to, which is why the hop and the synced file
        // are deleted separately.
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
        // Replacing a file takes write permission on its folder, not on the file, so the system
        // alone would let a 0444 file be replaced. The save has to look at the file's own write
        // bit, which binds anyone but root.
        const bool mayWrite = IsRoot() || (c.permissions & S_IWUSR) != 0;

        EXPECT_EQ(static_cast<bool>(saved), mayWrite) << saved.message;
        // A replacement is a new file with a mode of its own, so the old file's mode must be
        // carried over. In the read-only case, it shows that the refused save did not loosen the
        // mode either.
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
    // Asked first, because the questions below follow links and would describe the target without
    // mentioning the link. Each call follows one link and describes what is there, so a chain must
    // come to an end. A link to a file of "another" reads as "a link to <path>, a file of ..." and
    // changes when either of the two does.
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
                // The line ending is given because the default would write "\r\n".
                ASSERT_TRUE(t.file.replaceWithText(t.before, false, false, "\n"));
            }
            const juce::File at = t.file.getSiblingFile(t.file.getFileName() + ".tmp");
            n.place(at, another);
            // Taken before the instance opens, so it covers the load as well as the save. Through
            // a link it includes the other file's text, which would change if the save wrote
            // through the link.
            const std::string standing = Describe(at);
            Instance in = Open();

            const bool isExport = t.file == exported;
            const PresetFileResult done = isExport ? in.mgr->writePresetFile(exported.getFullPathName())
                                                   : in.mgr->saveAsUserPreset("New");
            ASSERT_TRUE(done) << done.message;
            EXPECT_EQ(Describe(at), standing);
            // An export holds the instance's own presets and replaces the old text of its target,
            // while a save adds "New" to what was there.
            EXPECT_EQ(t.file.loadFileAsString().toStdString(),
                      isExport ? mine : mine + Header("New") + kVinylCleanRows);
            EXPECT_TRUE(TemporariesBeside(t.file).isEmpty());
            at.deleteRecursively();
            // Deleting the link at `at` leaves the file behind it, so that one goes separately. A
            // deletion of a file that this case did not make does nothing.
            another.deleteFile();
            exported.deleteFile();
        }
    }
}

/// What a file is to its users besides its bytes.
struct Owners {
    uid_t user = 0;
    gid_t group = 0;
    mode_t permissions = 0;
    std::map<std::string, std::string> attributes; ///< every extended attribute, an access list among them

    bool operator==(const Owners&) const = default;
};

Owners OwnersOf(const juce::File& file) {
    const char* path = file.getFullPathName().toRawUTF8();
    struct stat status {};
    EXPECT_EQ(stat(path, &status), 0);
    Owners owners{status.st_uid, status.st_gid, status.st_mode & 07777, {}};
    char names[4096];
    const ssize_t size = listxattr(path, names, sizeof names);
    // The names lie one after another, each ended by a null byte: "user.comment" takes 13 bytes,
    // so the next name starts at 13. When the list cannot be read, `size` is -1 and the loop does
    // not run.
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = getxattr(path, names + at, value, sizeof value);
        // A value that cannot be read gives a length of -1, which is taken as 0, so the attribute
        // is kept under its name with an empty value.
        owners.attributes[names + at] = std::string(value, static_cast<size_t>(std::max<ssize_t>(length, 0)));
    }
    return owners;
}

// Lets a failed comparison of two Owners print them readably. Attribute values may be binary, so
// their sizes are shown and not their bytes. The stream is set back to decimal after the
// permissions, or the sizes would come out in octal.
std::ostream& operator<<(std::ostream& out, const Owners& o) {
    out << "owner " << o.user << ", group " << o.group << ", permissions 0" << std::oct << o.permissions
        << std::dec;
    for (const auto& [name, value] : o.attributes) {
        out << ", " << name << " (" << value.size() << " bytes)";
    }
    return out;
}

/// An access list, as Linux keeps it in system.posix_acl_access: the owner
/// may read and write, user 4244 and the group may read, others nothing.
std::string AccessListSharingWithAUser() {
    // Two fields of two bytes and one of four fill eight bytes without padding, so the array can
    // be copied as it lies in memory. With the four bytes of the version in front, the value is 4
    // + 5 * 8 = 44 bytes long.
    struct Entry {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    constexpr uint32_t kNoId = 0xFFFFFFFF;
    const Entry entries[] = {
        {0x01, 6, kNoId}, {0x02, 4, 4244}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}};
    const uint32_t version = 2;
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

/// What the file of a user is to the others, and who saves it.
struct Sharing {
    const char* what;
    /// Makes the file so; false when this run cannot (it says why).
    bool (*place)(const juce::File& file, const juce::File& otherName);
    bool rootSaves;
};

// Creates the attribute or replaces its value. A failure is recorded as a test failure at once, so
// although the caller then skips the case, the test does not pass; that differs from ChangeOwners,
// whose false only skips.
bool SetAttribute(const juce::File& file, const char* name, const std::string& value) {
    if (setxattr(file.getFullPathName().toRawUTF8(), name, value.data(), value.size(), 0) != 0) {
        ADD_FAILURE() << name << ": " << std::strerror(errno);
        return false;
    }
    return true;
}

bool ChangeOwners(const juce::File& file, uid_t user, gid_t group) {
    bool changed = false;
    // Two things can go wrong: AsRoot may be unable to act as root, or chown may refuse. `changed`
    // comes out of the lambda for the second, and both must hold.
    const bool asRoot =
        AsRoot([&] { changed = chown(file.getFullPathName().toRawUTF8(), user, group) == 0; });
    return asRoot && changed;
}

/// Ids that no user of the test has.
constexpr uid_t kAnotherUser = 4243;
constexpr gid_t kAnotherGroup = 4242;

const Sharing kSharings[] = {
    {"shared with a group that the saver is not in",
     [](const juce::File& file, const juce::File&) {
         SetPermissions(file, 0660);
         // geteuid is called here, before ChangeOwners acts as root, so the file stays with the
         // user who runs the test and only its group changes.
         return ChangeOwners(file, geteuid(), kAnotherGroup);
     },
     false},
    {"another user's file, saved by root (a host run through sudo that keeps HOME)",
     [](const juce::File& file, const juce::File&) {
         return ChangeOwners(file, kAnotherUser, kAnotherGroup);
     },
     true},
    {"an access list that shares it with another user",
     [](const juce::File& file, const juce::File&) {
         return SetAttribute(file, "system.posix_acl_access", AccessListSharingWithAUser());
     },
     false},
    {"an extended attribute of the user's",
     [](const juce::File& file, const juce::File&) { return SetAttribute(file, "user.comment", "shellac"); },
     false},
    {"a second name (a hard link)",
     [](const juce::File& file, const juce::File& otherName) {
         return link(file.getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()) == 0;
     },
     false},
};

TEST_F(PresetSaveTest, ASaveKeepsTheFilesOwnerGroupAccessListAttributesAndOtherNames) {
    const std::string mine = Header("Mine") + kClicksRows;
    const std::string withNew = mine + Header("New") + kVinylCleanRows;
    const juce::File otherName = root.getChildFile("shared presets.txt");
    const juce::File backup = presetsFile().getSiblingFile("Pellago 6 Presets (backup copy).txt");
    for (const Sharing& c : kSharings) {
        SCOPED_TRACE(c.what);
        writePresets(mine);
        if (!c.place(presetsFile(), otherName)) {
            std::printf("skipped \"%s\": this run may not take root's ids to make the file so\n", c.what);
            presetsFile().deleteFile();
            continue;
        }
        // Read after `place`, so it holds the sharing that the case set up and that the save must
        // leave alone.
        const Owners before = OwnersOf(presetsFile());
        Instance in = Open();
        PresetFileResult saved;
        if (c.rootSaves) {
            // Just the save runs as root. The instance was opened, and read the file, as the user
            // who runs the test.
            AsRoot([&] { saved = in.mgr->saveAsUserPreset("New"); });
        } else {
            saved = in.mgr->saveAsUserPreset("New");
        }

        ASSERT_TRUE(saved) << saved.message;
        EXPECT_EQ(presetsText(), withNew);
        // Writing a new file and renaming it over the old one would give it the saver's owner and
        // group and none of the attributes, unless the save restores them or writes into the
        // existing file.
        EXPECT_EQ(OwnersOf(presetsFile()), before);
        // True for the hard link alone. A replace would give the presets file a new body and leave
        // the second name with the old text, so such a file has to be written in place.
        if (otherName.exists()) {
            EXPECT_EQ(otherName.loadFileAsString().toStdString(), withNew) << "the other name shows the save";
        }
        EXPECT_TRUE(temporaries().isEmpty());
        EXPECT_FALSE(backup.exists());
        AsRoot([&] { presetsFile().deleteFile(); });
        otherName.deleteFile();
    }
}

/// What a save may find beside the user presets file.
struct Leftover {
    const char* what;
    const char* name; ///< beside the file
    std::string text;
    bool fileThere;
    bool toSeeTo;       ///< named at the load and in the way of every save, never written over
    bool spent = false; ///< removed by the load or the save
    /// The whole copy of a file that a save cut short while it wrote it in
    /// place: the load puts the file back from it, says so, and removes it.
    bool putsBack = false;
};

TEST_F(PresetSaveTest, OnlyACopyThatASaveKeptOnPurposeStopsASaveAndABackupThatACrashLeftPutsTheFileBack) {
    const std::string mine = Header("Mine") + kClicksRows;
    // The name decides first. Temporary files are passed over, whether whole or cut, even when the
    // presets file is missing. A kept copy blocks the save. A backup copy is compared with the
    // file: when they differ the file is put back from it, and when they are equal it is merely
    // removed.
    const Leftover leftovers[] = {
        {"an empty temporary file that a crash left, no file", "Pellago 6 Presets.txt.0badf00d.tmp", "",
         false, false},
        {"a half-written temporary file, no file", "Pellago 6 Presets.txt.12345678.tmp",
         Header("Cut") + "1 0", false, false},
        {"an old whole temporary file, no file", "Pellago 6 Presets.txt.deadbeef.tmp", mine, false, false},
        {"a temporary file beside the file", "Pellago 6 Presets.txt.0000abcd.tmp", mine, true, false},
        {"a kept copy, no file", "Pellago 6 Presets (kept copy).txt", mine, false, true},
        {"a backup copy that a crash in the middle of writing in place left",
         "Pellago 6 Presets (backup copy).txt", mine + Header("Before") + kClicksRows, true, false, true,
         true},
        {"a backup copy that holds what the file holds: its save stopped before it wrote",
         "Pellago 6 Presets (backup copy).txt", mine, true, false, true},
    };
    for (const Leftover& l : leftovers) {
        SCOPED_TRACE(l.what);
        const juce::File left = presetsFile().getSiblingFile(l.name);
        if (l.fileThere) {
            writePresets(mine);
        } else {
            ASSERT_TRUE(presetsFile().getParentDirectory().createDirectory());
        }
        // Writes the bytes exactly as given, an empty text included: fwrite then returns 0, which
        // is the size asked for.
        std::FILE* f = std::fopen(left.getFullPathName().toRawUTF8(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(l.text.data(), 1, l.text.size(), f), l.text.size());
        ASSERT_EQ(std::fclose(f), 0);

        Instance in = Open();
        // A second load. The kept copy must be named again here, since it still stands in the way,
        // while a backup copy was already dealt with when the instance opened.
        const PresetFileResult loaded = in.mgr->reloadUserPresets();
        EXPECT_EQ(loaded.message.contains(left.getFullPathName()), l.toSeeTo) << loaded.message;
        // The first load, the editor's, found it: the user is told before the preset menu.
        const juce::String told = in.mgr->takeLoadNotice().message;
        EXPECT_EQ(told.contains("as it was before that save"), l.putsBack) << told;
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        EXPECT_EQ(static_cast<bool>(saved), !l.toSeeTo) << saved.message;
        if (l.toSeeTo) {
            EXPECT_TRUE(saved.message.contains(left.getFullPathName())) << saved.message;
        } else {
            // What the file holds before "New" is added: the backup's text when it was put back,
            // which also has "Before"; else "Mine" when the file was there; else nothing. A
            // temporary file's text never comes in, even when it is whole.
            const std::string before = l.putsBack ? l.text : l.fileThere ? mine : "";
            EXPECT_EQ(presetsText(), before + Header("New") + kVinylCleanRows);
        }
        // Temporary files of earlier saves stay as they are, as does the kept copy. Only the
        // backup copies are used up.
        EXPECT_EQ(left.existsAsFile(), !l.spent);
        if (!l.spent) {
            EXPECT_EQ(left.loadFileAsString().toStdString(), l.text);
        }
        left.deleteFile();
        presetsFile().deleteFile();
    }
}

TEST_F(PresetSaveTest, ARelativeLinkInALinkedFolderIsFollowedFromTheFolderThatReallyHoldsIt) {
    // The presets folder is a link to a folder elsewhere; the file a link
    // "../shared.txt" from there, which the system takes from the real folder.
    const juce::File real = root.getChildFile("real").getChildFile("presets");
    // The link's "../shared.txt" counted from real/presets gives real/shared.txt. Counted from the
    // path through the linked folder, it would give a file beside that link, which the test later
    // checks is not there.
    const juce::File shared = real.getParentDirectory().getChildFile("shared.txt");
    const juce::File folder = presetsFile().getParentDirectory();
    ASSERT_TRUE(real.createDirectory());
    // Makes the parent and not the folder itself, because the folder's name is needed for the
    // link.
    ASSERT_TRUE(folder.getParentDirectory().createDirectory());
    ASSERT_EQ(symlink(real.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(symlink("../shared.txt", presetsFile().getFullPathName().toRawUTF8()), 0);
    const std::string mine = Header("Mine") + kClicksRows;
    ASSERT_TRUE(shared.replaceWithData(mine.data(), mine.size()));
    Instance in = Open();
    ASSERT_EQ(in.userNames(), Names{"Mine"});

    const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(shared.loadFileAsString().toStdString(), mine + Header("New") + kVinylCleanRows);
    EXPECT_FALSE(folder.getSiblingFile("shared.txt").exists()) << "no stray file beside the link";
    EXPECT_EQ(Open().userNames(), (Names{"Mine", "New"}));
}

TEST_F(PresetSaveTest, TheFolderIsPutOnTheDiskAfterTheReplaceBeforeTheSaveIsDone) {
    struct Case {
        const char* what;
        // True when the file gets a second name, which makes the save write into the existing file
        // and keep a whole copy beside it meanwhile.
        bool inPlace;
    };
    const Case cases[] = {{"replaced", false}, {"written in place, the file having a second name", true}};
    const std::string mine = Header("Mine") + kClicksRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePresets(mine);
        const juce::File otherName = root.getChildFile("second name.txt");
        if (c.inPlace) {
            ASSERT_EQ(
                link(presetsFile().getFullPathName().toRawUTF8(), otherName.getFullPathName().toRawUTF8()),
                0);
        }
        // A private file's whole copy, made before it is written in place, is private too.
        ASSERT_EQ(chmod(presetsFile().getFullPathName().toRawUTF8(), 0600), 0);
        const juce::File backup = presetsFile().getSiblingFile("Pellago 6 Presets (backup copy).txt");
        std::vector<mode_t> backupModes;
        Instance in = Open();
        // The steps in the order they happen. Each flush also notes whether the file already held
        // the new preset at that moment, so the list tells a flush before the change from one
        // after it.
        std::vector<std::string> seen;
        const PresetFileMoves system = PresetFileSetMoves({});
        PresetFileSetMoves({[&](const juce::File& temporary, const juce::File& target) {
                                seen.push_back("replace");
                                return system.replace(temporary, target);
                            },
                            system.move,
                            [&](const juce::File& folder) {
                                struct stat copy {};
                                // The backup copy exists only for part of a save in place, so its
                                // mode is read during the flushes. A replaced file has no backup
                                // copy, and the list stays empty.
                                if (stat(backup.getFullPathName().toRawUTF8(), &copy) == 0) {
                                    backupModes.push_back(copy.st_mode & 0777);
                                }
                                seen.push_back(
                                    "flush " + folder.getFullPathName().toStdString() + " holding " +
                                    std::string(presetsFile().getParentDirectory() == folder &&
                                                        presetsText().find("New") != std::string::npos
                                                    ? "the new file"
                                                    : "the old file"));
                                system.syncFolder(folder);
                            }});
        const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
        PresetFileSetMoves(system);

        ASSERT_TRUE(saved) << saved.message;
        ASSERT_FALSE(seen.empty());
        // The last step must be a flush that finds the new text. A replace after the final flush
        // would stand last itself, and a power cut could then undo a save already reported as
        // done.
        EXPECT_EQ(seen.back(), "flush " + presetsFile().getParentDirectory().getFullPathName().toStdString() +
                                   " holding the new file");
        // In place, exactly one flush sees the backup copy: it is on the disk before the file is
        // overwritten, and gone by the flush that ends the save. Mode 0600 shows that the private
        // presets were not readable by others in the copy.
        EXPECT_EQ(backupModes, c.inPlace ? std::vector<mode_t>{0600} : std::vector<mode_t>{});
        otherName.deleteFile();
    }
}

TEST_F(PresetSaveTest, AFileNameAsLongAsTheSystemTakesCanBeExportedTo) {
    Instance in = Open();
    ASSERT_TRUE(in.mgr->saveAsUserPreset("Mine"));
    // 255 bytes is the longest name that common Linux file systems take. The usual temporary name
    // adds 13 bytes, such as ".0badf00d.tmp", so 250 would already become 263. The export needs a
    // shorter temporary name for both lengths.
    for (const int length : {250, 255}) {
        SCOPED_TRACE(length);
        const juce::String name = juce::String::repeatedString("e", length - 4) + ".txt";
        const juce::File exported = root.getChildFile(name);
        const PresetFileResult done = in.mgr->writePresetFile(exported.getFullPathName());
        ASSERT_TRUE(done) << done.message;
        EXPECT_EQ(exported.loadFileAsString().toStdString(), Header("Mine") + kVinylCleanRows);
        EXPECT_EQ(root.getNumberOfChildFiles(juce::File::findFiles), 1) << "no temporary file is left";
        exported.deleteFile();
    }
}

TEST_F(PresetSaveTest, ASaveThatWouldTakeTheFilePastItsSizeLimitSaysSo) {
    // Comments of another program that fill the file to just under the limit.
    const std::string line = ";" + std::string(1022, 'c') + "\n";
    std::string text;
    const size_t room = 50; // less than a preset takes
    const size_t filled = static_cast<size_t>(kPresetFileLargestBytes) - room;
    // Adds lines of 1024 bytes while the text stays short of `filled`, and the three statements
    // after the loop make up the rest as one shorter comment line. For a limit that is a multiple
    // of 1024, 974 bytes remain: a semicolon, 972 letters and the newline. At least two bytes must
    // remain, or the count of letters would wrap around.
    while (text.size() + line.size() < filled) {
        text += line;
    }
    text += ';';
    text.append(filled - text.size() - 1, 'c');
    text += '\n';
    writePresets(text);
    Instance in = Open();
    const PresetFileResult saved = in.mgr->saveAsUserPreset("One too many");
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.message.contains("would grow past its 4 MB limit")) << saved.message;
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts, megabytes each, on a
    // failure.
    EXPECT_TRUE(presetsText() == text) << "the file is as it was";
}

} // namespace
