#pragma once
/// What a workstation shows of a plug-in while it plays: every parameter
/// value and latency that the plug-in reports to its host (an edit in its
/// editor, a preset it applies), one line each on standard output:
///
///     Click thresh = 9.5 dB
///     latency = 504 samples
///
/// The plug-in may report from any thread; the lines are written on the
/// message thread, at most `kSessionLogPeriodMs` later, each parameter once
/// with its latest value. Lives shorter than the plug-in.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

inline constexpr int kSessionLogPeriodMs = 50;

class SessionLog : private juce::AudioProcessorListener, private juce::Timer {
public:
    explicit SessionLog(juce::AudioPluginInstance& plugin);
    ~SessionLog() override;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void timerCallback() override;

    juce::AudioPluginInstance& plugin_;
    const int numParams_;
    std::unique_ptr<std::atomic<bool>[]> changed_; ///< one flag per parameter
    std::atomic<bool> latencyChanged_{false};
    int shownLatency_;

    JUCE_DECLARE_NON_COPYABLE(SessionLog)
};
