/*
 * Runs whole processors in a private home folder and judges the configuration by what it leaves
 * behind: the log file, the log's settings, the counts of holders, and the paths and names it
 * gives out. Preferences count for the processors made after them, so a test writes them first.
 * The log belongs to the processors that are alive, so several tests let theirs die in an inner
 * scope before they read the file, which then also holds the lines of the destructor.
 */
#include "plugin/PluginFixture.h"

#include "config/OvLogFile.h"
#include "config/PelProcessorConfig.h"
#include "config/PluginIdentity.h"
#include "container/OvfxC.h"
#include "product/ProductIdentity.h"
#include "support/OvLog.h"

#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace plug;

class PelProcessorConfigTest : public PluginTest {
protected:
    // The path is spelled out instead of taken from getLogFile, so a product that logs to another
    // folder fails these tests.
    juce::File logFile() const { return home.getChildFile(".config/Ovrane/Pellago 6/Pellago 6 log.txt"); }
};

// The log and the preset change manager are counted by holder: two processors make 2 and 2, and
// the end of one takes one off both.
TEST_F(PelProcessorConfigTest, ProcessorsShareOneLogAndOneManagerWhileAnyHoldsThem) {
    writePrefs({{"LogLevel", "3"}, {"LogFlushLevel", "5"}});
    auto first = MakeProcessor();
    auto second = MakeProcessor();
    EXPECT_EQ(first->getPresetChangeMgr(), second->getPresetChangeMgr());
    EXPECT_EQ(PelProcessorConfig::numLoggerHolders(), 2);
    EXPECT_EQ(PelProcessorConfig::numPresetChangeMgrHolders(), 2);

    first.reset();
    EXPECT_EQ(PelProcessorConfig::numLoggerHolders(), 1);
    EXPECT_EQ(PelProcessorConfig::numPresetChangeMgrHolders(), 1);
    // The file is read while the second processor still holds the log open, so the line must have
    // reached the disk by then and not wait in a buffer.
    OvLogAlways("test", "while the second lives");
    EXPECT_TRUE(logFile().loadFileAsString().contains("while the second lives"));

    second.reset();
    EXPECT_EQ(PelProcessorConfig::numLoggerHolders(), 0);
    EXPECT_EQ(PelProcessorConfig::numPresetChangeMgrHolders(), 0);
    // OvLogAlways may be called with no holder left; its line must then stay out of the file.
    OvLogAlways("test", "after the last");
    EXPECT_FALSE(logFile().loadFileAsString().contains("after the last"));
}

TEST_F(PelProcessorConfigTest, TheLogLevelComesFromThePreferencesAndZeroMeansNoLogFile) {
    struct Case {
        std::optional<std::string> level;
        int expected;
    };
    // A missing level counts as 0, and a level outside 0 to 5 is brought to the nearer end: 9
    // becomes 5 and -1 becomes 0.
    const Case cases[] = {{std::nullopt, 0}, {"0", 0}, {"3", 3}, {"9", 5}, {"-1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.value_or("missing"));
        // The file of the round before would break the check that level 0 makes none: "-1" comes
        // right after "9", which leaves a log.
        logFile().deleteFile();
        writePrefs(c.level ? std::vector<std::pair<std::string, std::string>>{{"LogLevel", *c.level}}
                           : std::vector<std::pair<std::string, std::string>>{});
        {
            auto p = MakeProcessor();
            EXPECT_EQ(OvLogGetLevel(), c.expected);
        }
        EXPECT_EQ(logFile().exists(), c.expected > 0);
        if (c.expected > 0) {
            EXPECT_TRUE(
                logFile().loadFileAsString().contains("Log started at level " + std::to_string(c.expected)));
        }
    }
}

// The flush level has the same upper limit as the log level, so 9 arrives as 5, while the
// decoration bits arrive as they were written.
TEST_F(PelProcessorConfigTest, AnOpenLogTakesItsDecorationsAndFlushLevelFromThePreferences) {
    writePrefs({{"LogLevel", "3"}, {"LogDecor", "4"}, {"LogFlushLevel", "9"}});
    auto p = MakeProcessor();
    EXPECT_EQ(OvLogGetDecor(), 4);
    EXPECT_EQ(OvLogGetFlushLevel(), 5);
}

TEST_F(PelProcessorConfigTest, ALongLogIsCutToItsLastMegabyteFromALineBreak) {
    std::string old;
    // The number makes each line different, so a cut that is off by even one line does not match
    // below.
    for (int line = 0; old.size() < 3 * 1024 * 1024; ++line) {
        old += "old line " + std::to_string(line) + " of a long log\n";
    }
    logFile().getParentDirectory().createDirectory();
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the processor opens the log.
    std::ofstream(logFile().getFullPathName().toStdString(), std::ios::binary) << old;
    writePrefs({{"LogLevel", "3"}});
    { auto p = MakeProcessor(); }

    const std::string tail = old.substr(old.size() - static_cast<size_t>(kLogFileKeepBytes));
    const std::string kept = tail.substr(tail.find('\n'));
    const std::string now = logFile().loadFileAsString().toStdString();
    EXPECT_TRUE(now.compare(0, kept.size(), kept) == 0) << "the log begins " << now.substr(0, 80);
    // The search starts behind the kept text, so the new line must have been appended to it.
    EXPECT_NE(now.find("Log started at level 3", kept.size()), std::string::npos);
}

TEST_F(PelProcessorConfigTest, TheLogTellsTheLifeOfAProcessorInOrder) {
    writePrefs({{"LogLevel", "4"}, {"LogDecor", std::to_string(kOvLogDecorTag | kOvLogDecorNewline)}});
    juce::String version;
    {
        auto p = MakeProcessor();
        version = getVersionString(*p);
        Prepare(*p, 1, 44100.0, 256);
        p->releaseResources();
    }

    // These are beginnings of lines, in the order they must appear; the first stops before the
    // host's name, which depends on what runs the test.
    const juce::String expected[] = {
        "OvProcessor product: " + version + ", platform Linux, host ",
        "OvProcessor build date: " + getBuildDate() + ", config: " + getBuildConfig(),
        "PelProcessor isBusesLayoutSupported: numIn 1 (Mono) numOut 1 (Mono), returning 1",
        "OvProcessor prepareToPlay: samplesPerBlock 256, sampRate 44100.000000",
        "OvProcessor initContextFromLayout: numIn 1 (Mono) numSc 0 (" +
            juce::AudioChannelSet::disabled().getDescription() + ") numOut 1 (Mono)",
        "OvProcessor re-creating effect: numIn 1 numSc 0 numOut 1, sampRate 44100.000000",
        "OvProcessor UpdateLatency: 595 samples",
        "OvProcessor releaseResources",
        "OvProcessor ~OvProcessor",
    };
    const juce::String log = logFile().loadFileAsString();
    int from = 0;
    for (const juce::String& line : expected) {
        // The line break in front ties the match to the start of a line. Going on from just behind
        // that break makes the next text match on a later line, so a swapped pair fails.
        const int at = log.indexOf(from, "\n" + line);
        ASSERT_GE(at, 0) << "no line, or not after the one before: " << line << "\nin\n" << log;
        from = at + 1;
    }
}

// A configuration may fail to give a container. The processor must then live through initialise,
// prepareToPlay and its destructor, with no parameters, and log one error for the making and one
// for the preparing.
TEST_F(PelProcessorConfigTest, AProcessorWithoutAContainerSaysSoWhenItIsMadeAndPrepared) {
    struct NoContainerConfig : PelProcessorConfig {
        std::unique_ptr<OvfxC> createEffectContainer() override { return nullptr; }
    };
    struct NoContainerProcessor : OvProcessor {
        NoContainerProcessor() : OvProcessor(new NoContainerConfig, PelProcessor::makeBusesProperties()) {}
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        void getStateInformation(juce::MemoryBlock&) override {}
        void setStateInformation(const void*, int) override {}
    };
    writePrefs({{"LogLevel", "1"}, {"LogDecor", std::to_string(kOvLogDecorTag | kOvLogDecorNewline)}});
    {
        auto p = MakeProcessorOf<NoContainerProcessor>();
        EXPECT_TRUE(p->getParameters().isEmpty());
        p->prepareToPlay(48000.0, 512);
    }
    const juce::String log = logFile().loadFileAsString();
    // Line breaks at both ends make this a match of the whole line, with nothing added to the
    // message.
    EXPECT_TRUE(log.contains("\nOvProcessor error creating ovfx!\n")) << log;
    EXPECT_TRUE(log.contains("\nOvProcessor ovfx is NULL!\n")) << log;
}

TEST_F(PelProcessorConfigTest, TheCommonFolderIsTheFirstDataFolderThatHoldsTheManufacturer) {
    const juce::File second = root.getChildFile("second-system-data");
    struct Case {
        std::vector<juce::File> holding;
        juce::File expected;
    };
    // The user's folder goes before the system folders, and those go in the order of
    // XDG_DATA_DIRS. Where none holds the manufacturer's folder, the user's is the answer.
    const Case cases[] = {
        {{}, userData},
        {{userData, systemData, second}, userData},
        {{systemData, second}, systemData},
        {{second}, second},
    };
    // The entry in the middle is no absolute path and must be passed over without ending the
    // search, or `second` would not be found.
    const std::string dirs =
        (systemData.getFullPathName() + ":relative/ignored:" + second.getFullPathName()).toStdString();
    setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
    for (const Case& c : cases) {
        // Folders left by the round before would win over the ones this case is about.
        for (const juce::File& folder : {userData, systemData, second}) {
            folder.getChildFile("Ovrane").deleteRecursively();
        }
        for (const juce::File& folder : c.holding) {
            folder.getChildFile("Ovrane").createDirectory();
        }
        EXPECT_EQ(getCommonAppDataFile("Ovrane"), c.expected.getChildFile("Ovrane")) << c.holding.size();
    }

    // The last case left the manufacturer's folder in `second`; the one made here is earlier in
    // the list and so takes over for the files below.
    systemData.getChildFile("Ovrane").createDirectory();
    EXPECT_EQ(getGuiFile("knob.png"), systemData.getChildFile("Ovrane/Pellago 6/gui/knob.png"));
    EXPECT_EQ(PelProcessorConfig().getManualFile(),
              systemData.getChildFile("Ovrane/Pellago 6/Kavelle Suite 6 Manual.pdf"));
}

TEST_F(PelProcessorConfigTest, TheUserFilesLieInTheProductFolderUnderTheHome) {
    const juce::File folder = home.getChildFile(".config/Ovrane/Pellago 6");
    EXPECT_EQ(getPrefsFile("Pellago 6"), folder.getChildFile("Pellago 6 Prefs.xml"));
    EXPECT_EQ(getLogFile("Pellago 6"), folder.getChildFile("Pellago 6 log.txt"));
    EXPECT_EQ(getUserPresetsFile("Pellago 6"), folder.getChildFile("Pellago 6 Presets.txt"));
}

TEST_F(PelProcessorConfigTest, TheVersionTellsTheWrapperAndTheBuild) {
    const juce::String wordSize = ProductWordSizeText();
    EXPECT_EQ(getVersionString(*MakeProcessor(Wrapper::wrapperType_VST3)),
              "Pellago 6 v6.04 VST3 " + wordSize + " Linux");
    EXPECT_EQ(getVersionString(*MakeProcessor(Wrapper::wrapperType_AAX)),
              "Pellago 6 v6.04 AAX " + wordSize + " Linux");

    struct Case {
        Wrapper type;
        const char* name;
    };
    const Case cases[] = {
        {Wrapper::wrapperType_VST, "VST"},
        {Wrapper::wrapperType_VST3, "VST3"},
        {Wrapper::wrapperType_AudioUnit, "AU"},
        {Wrapper::wrapperType_AAX, "AAX"},
        {Wrapper::wrapperType_Standalone, "Standalone"},
        {Wrapper::wrapperType_Undefined, "unknown"},
        {Wrapper::wrapperType_AudioUnitv3, "unknown"},
    };
    // VST and VST3 must stay apart, and a type without a name of its own, such as AudioUnitv3,
    // gives "unknown" and not a null pointer.
    for (const Case& c : cases) {
        EXPECT_STREQ(getWrapperTypeName(c.type), c.name);
    }
    EXPECT_STREQ(getPlatformName(), "Linux");
    EXPECT_TRUE(getBuildConfig().endsWith(wordSize));
    // The shape is that of __DATE__, a blank and __TIME__. A question mark also matches the blank
    // that __DATE__ puts before a day below 10.
    EXPECT_TRUE(getBuildDate().matchesWildcard("??? ?? ???? ??:??:??", false)) << getBuildDate();
}

} // namespace
