// The lock that orders the saves of the user presets file and of the
// preferences among instances, processes and users: a file in the user's own
// folder, which either excludes every other holder or fails the save.

#include "editor/presets/PresetFixture.h"
#include "editor/presets/SavingProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace {

using namespace presets;

using Names = std::vector<std::string>;

/// A lock of that name taken at once by a new process.
bool AnotherProcessTakes(const juce::String& name) {
    return EndedWell(StartChild([&] {
        juce::InterProcessLock lock(name);
        if (!lock.enter(0)) {
            _exit(1);
        }
    }));
}

/// Makes a file of root's with these permissions, as root running the
/// plug-in with the user's home leaves one; false when this run cannot.
bool RootsFile(const juce::File& file, mode_t permissions) {
    bool made = false;
    const bool asRoot = AsRoot([&] {
        const int fd = open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, permissions);
        made = fd >= 0 && fchmod(fd, permissions) == 0 && fchown(fd, 0, 0) == 0 && close(fd) == 0;
    });
    return asRoot && made;
}

/// What stands where the lock's file goes.
struct LockFile {
    const char* what;
    /// False when this run cannot make it so.
    bool (*place)(const juce::File& lock);
    bool takenByAUser;
    bool takenByRoot;
};

const LockFile kLockFiles[] = {
    {"nothing yet", [](const juce::File&) { return true; }, true, true},
    {"a file that root left, readable by all", [](const juce::File& lock) { return RootsFile(lock, 0644); },
     true, true},
    {"a file that only root may read", [](const juce::File& lock) { return RootsFile(lock, 0600); }, false,
     true},
    {"a link into a folder that is not there",
     [](const juce::File& lock) {
         return symlink("no such folder/lock", lock.getFullPathName().toRawUTF8()) == 0;
     },
     false, false},
};

class PresetLockTest : public PresetTest {
protected:
    void TearDown() override {
        for (const juce::File& file : {presetsFile(), getPrefsFile(kProductName)}) {
            AsRoot([&] { getLockFileOf(file).deleteFile(); });
        }
        PresetTest::TearDown();
    }
};

TEST_F(PresetLockTest, TheLockOfEachFileExcludesEveryOtherHolderOrFailsItsSave) {
    const std::string mine = Header("Mine") + kClicksRows;
    for (const LockFile& c : kLockFiles) {
        SCOPED_TRACE(c.what);
        writePresets(mine);
        const juce::File prefsFile = getPrefsFile(kProductName);
        const juce::File locks[] = {getLockFileOf(presetsFile()), getLockFileOf(prefsFile)};
        bool placed = true;
        for (const juce::File& lock : locks) {
            EXPECT_EQ(lock.getParentDirectory(), presetsFile().getParentDirectory())
                << "in the user's folder";
            placed = placed && c.place(lock);
        }
        if (!placed) {
            std::printf("skipped \"%s\": this run may not take root's ids to make it\n", c.what);
            continue;
        }
        const bool taken = IsRoot() ? c.takenByRoot : c.takenByAUser;

        for (const juce::File& lock : locks) {
            juce::InterProcessLock first(lock.getFullPathName());
            juce::InterProcessLock second(lock.getFullPathName());
            EXPECT_EQ(first.enter(0), taken) << lock.getFullPathName();
            if (taken) {
                EXPECT_TRUE(lock.existsAsFile());
                EXPECT_FALSE(second.enter(0)) << "another instance of this process";
                EXPECT_FALSE(AnotherProcessTakes(lock.getFullPathName())) << "another process";
                first.exit();
                EXPECT_TRUE(second.enter(0)) << "once it is free";
                second.exit();
            }
        }

        {
            // What the user sees of a lock that cannot be taken: the save fails,
            // says why, and nothing is written.
            Instance in = Open();
            const PresetFileResult saved = in.mgr->saveAsUserPreset("New");
            EXPECT_EQ(static_cast<bool>(saved), taken) << saved.message;
            if (!taken) {
                EXPECT_TRUE(saved.message.contains(locks[0].getFullPathName())) << saved.message;
                EXPECT_EQ(presetsText(), mine);
                EXPECT_EQ(in.userNames(), Names{"Mine"});
            }
            in.processor->getPrefs()->setValue("MeterUpdateMsec", 40);
            EXPECT_EQ(in.processor->getPrefs()->saveIfNeeded(), taken);
            EXPECT_EQ(prefsFile.loadFileAsString().contains("MeterUpdateMsec"), taken);
        }
        for (const juce::File& file : {presetsFile(), prefsFile}) {
            AsRoot([&] { getLockFileOf(file).deleteFile(); });
            file.deleteFile();
        }
    }
}

TEST_F(PresetLockTest, FourProcessesSavingInALoopLoseNoneOfTheSavesTheyReportDone) {
    constexpr int kProcesses = 4;
    constexpr int kSavesEach = 25;
    ASSERT_TRUE(presetsFile().getParentDirectory().createDirectory());
    // As root running the plug-in with this home once left it, where this run can.
    RootsFile(getLockFileOf(presetsFile()), 0644);
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < kProcesses; ++k) {
        children.push_back(StartChild([&] {
            close(reports[0]);
            SavingInstance host(presetsFile());
            for (int i = 0; i < kSavesEach; ++i) {
                const std::string name = juce::String::formatted("p%d-%d", k, i).toStdString();
                host.add(name);
                if (host.save().wasOk()) {
                    const std::string line = name + "\n";
                    if (write(reports[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                        _exit(2);
                    }
                }
            }
        }));
    }
    close(reports[1]);
    std::string reported;
    char chunk[512];
    for (ssize_t n; (n = read(reports[0], chunk, sizeof chunk)) > 0;) {
        reported.append(chunk, static_cast<size_t>(n));
    }
    close(reports[0]);
    for (const pid_t child : children) {
        EXPECT_TRUE(EndedWell(child));
    }

    bool whole = false;
    const Names names = NamesIn(presetsFile(), &whole);
    EXPECT_TRUE(whole);
    const std::set<std::string> saved(names.begin(), names.end());
    int done = 0;
    int lost = 0;
    for (const juce::String& name : juce::StringArray::fromLines(reported)) {
        if (name.isNotEmpty()) {
            ++done;
            lost += saved.count(name.toStdString()) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(done, 0);
    EXPECT_EQ(lost, 0) << "of " << done << " saves reported done";
    EXPECT_EQ(names.size(), saved.size()) << "none twice";
}

} // namespace
