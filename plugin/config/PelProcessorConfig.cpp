/*
 * Shares one log and one preset-change manager among the processors of the module by counting
 * holders under a lock, and sets up the log from the preferences of whichever processor comes
 * first. Each acquire needs one matching release, and the pointer it returns is good until then.
 */
#include "config/PelProcessorConfig.h"

#include "config/OvLogFile.h"
#include "config/OvPresetChangeMgr.h"
#include "config/PluginIdentity.h"
#include "container/OvRestC.h"
#include "os/Utf8File.h"
#include "product/ProductIdentity.h"
#include "support/OvLog.h"

#include <algorithm>

namespace {

constexpr int kMaxLogLevel = kOvLogDetail;

/// One object that all processors of the module share, counted: the first
/// acquire makes it, the last release deletes it. The lock lives from the
/// module's load to its unload.
template <class T>
class SharedInstance {
public:
    // `make` runs under the lock, so two simultaneous first acquires still build one object. It is
    // not called while an object exists.
    template <class Make>
    T* acquire(Make&& make) {
        const juce::ScopedLock lock(section);
        if (!object) {
            object = make();
        }
        ++holders;
        return object.get();
    }

    void release() {
        const juce::ScopedLock lock(section);
        // A surplus release is ignored, so the count cannot go negative.
        if (holders == 0) {
            return;
        }
        if (--holders == 0) {
            // Deleting under the lock makes a new acquire wait until the old object is gone, so an
            // old log is closed before the next one opens.
            object.reset();
        }
    }

    int count() const {
        const juce::ScopedLock lock(section);
        return holders;
    }

private:
    juce::CriticalSection section;
    std::unique_ptr<T> object;
    int holders = 0;
};

SharedInstance<OvLogFile> sharedLogger;
SharedInstance<OvPresetChangeMgr> sharedPresetChangeMgr;

} // namespace

// ---------------------------------------------------------------------------

OvLogFile::OvLogFile(juce::PropertiesFile& prefs, const juce::File& logFile) {
    // Out-of-range values are clamped: -3 becomes 0, which also means no file.
    const int level = std::clamp(prefs.getIntValue("LogLevel", 0), 0, kMaxLogLevel);
    OvLogSetLevel(level);
    if (level == 0) {
        return; // by default there is no log file
    }
    // Without a stored entry, the log's current setting is kept.
    OvLogSetDecor(prefs.getIntValue("LogDecor", OvLogGetDecor()));
    OvLogSetFlushLevel(std::clamp(prefs.getIntValue("LogFlushLevel", OvLogGetFlushLevel()), 0, kMaxLogLevel));

    // Opening for append creates a missing file but not a missing folder.
    logFile.getParentDirectory().createDirectory();
    // Trimming rewrites the file, so it comes before the log holds it open.
    juce::FileLogger::trimFileSize(logFile, kLogFileKeepBytes);
    std::FILE* file = Utf8FileOpen(logFile.getFullPathName().toRawUTF8(), "a");
    if (!file) {
        return; // the log stays silent
    }
    OvLogSetFile(file);
    OvLogUseFile();
    OvLogStartBanner();
    writing = true;
}

OvLogFile::~OvLogFile() {
    OvLogClose();
}

// ---------------------------------------------------------------------------

std::unique_ptr<OvfxC> PelProcessorConfig::createEffectContainer() {
    return std::unique_ptr<OvfxC>(OvRestCCreate());
}

// `prefs` is dereferenced only when this call creates the log, and must not be null then; later
// holders' preferences have no effect.
OvLogFile* PelProcessorConfig::acquireLogger(juce::PropertiesFile* prefs) {
    return sharedLogger.acquire(
        [prefs] { return std::make_unique<OvLogFile>(*prefs, getLogFile(kProductName)); });
}

void PelProcessorConfig::releaseLogger() {
    sharedLogger.release();
}

OvPresetChangeMgr* PelProcessorConfig::acquirePresetChangeMgr() {
    return sharedPresetChangeMgr.acquire([] { return std::make_unique<PelPresetChangeMgr>(); });
}

void PelProcessorConfig::releasePresetChangeMgr() {
    sharedPresetChangeMgr.release();
}

juce::File PelProcessorConfig::getManualFile() {
    return getCommonAppDataFile(kAppDataFolderName).getChildFile(kProductName).getChildFile(kManualFileName);
}

int PelProcessorConfig::numLoggerHolders() {
    return sharedLogger.count();
}

int PelProcessorConfig::numPresetChangeMgrHolders() {
    return sharedPresetChangeMgr.count();
}
