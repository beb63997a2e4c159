#pragma once
/// The configuration of Pellago 6: its container is the restoration
/// container, its log is "Pellago 6 log.txt" beside the preferences, and its
/// manual lies in the common application-data folder.

#include "config/OvProcessorConfig.h"

class PelProcessorConfig : public OvProcessorConfig {
public:
    std::unique_ptr<OvfxC> createEffectContainer() override;
    OvLogFile* acquireLogger(juce::PropertiesFile* prefs) override;
    void releaseLogger() override;
    OvPresetChangeMgr* acquirePresetChangeMgr() override;
    void releasePresetChangeMgr() override;
    juce::File getManualFile() override;

    /// The number of processors that hold the shared log / manager.
    static int numLoggerHolders();
    static int numPresetChangeMgrHolders();
};
