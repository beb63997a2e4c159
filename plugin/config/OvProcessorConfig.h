#pragma once
/// What a processor needs of its product beyond the framework: it builds the
/// product's effect container and hands out the two objects that all
/// processors of the loaded module share, the log and the preset-change
/// manager. Each shared object exists while at least one processor holds it:
/// the first acquire creates it, the last release deletes it. Acquire and
/// release run on host threads, possibly for several instances at once.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

class OvfxC;
class OvLogFile;
class OvPresetChangeMgr;

class OvProcessorConfig {
public:
    virtual ~OvProcessorConfig() = default;

    /// A new effect container without an effect; null when it could not be made.
    virtual std::unique_ptr<OvfxC> createEffectContainer() = 0;
    /// The shared log; the first processor opens it from its preferences.
    virtual OvLogFile* acquireLogger(juce::PropertiesFile* prefs) = 0;
    /// The last processor's release closes the log.
    virtual void releaseLogger() = 0;
    virtual OvPresetChangeMgr* acquirePresetChangeMgr() = 0;
    virtual void releasePresetChangeMgr() = 0;
    /// The user manual, a document installed beside the editor's images.
    virtual juce::File getManualFile() = 0;
};
