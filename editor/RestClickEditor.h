#pragma once
/// What the click display needs of the editor that owns it: the processor
/// whose events it reads, and the two axis preferences. Message thread.

class OvProcessor;

class RestClickEditor {
public:
    virtual ~RestClickEditor() = default;

    /// True while the click module is switched on ("Pellago Enable" not 0).
    virtual bool isClickModuleEnabled() = 0;
    virtual OvProcessor* getProcessor() = 0;
    /// The level-axis preference as stored: 0 for 40 dB, 1 for 80 dB.
    virtual int getClickVertAxis() = 0;
    /// The time-axis preference as stored: 0, 1, 2 for 1, 2, 4 seconds.
    virtual int getClickHorizAxis() = 0;
};
