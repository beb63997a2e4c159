/*
 * Carries plug-in reports from the thread they arrive on to the message thread through atomic
 * flags. The listener callbacks only set a flag, which neither locks nor allocates, and the timer
 * later clears it, reads the current value and prints. Several changes between two ticks thus
 * become one line.
 */
#include "SessionLog.h"

#include <cstdio>

// `make_unique` value-initialises the array, so each flag starts false.
SessionLog::SessionLog(juce::AudioPluginInstance& plugin)
    : plugin_(plugin), numParams_(plugin.getParameters().size()),
      changed_(std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(numParams_))),
      shownLatency_(plugin.getLatencySamples()) {
    plugin_.addListener(this);
    startTimer(kSessionLogPeriodMs);
}

SessionLog::~SessionLog() {
    plugin_.removeListener(this);
}

void SessionLog::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) {
    if (index >= 0 && index < numParams_) {
        changed_[static_cast<size_t>(index)].store(true, std::memory_order_relaxed);
    }
}

void SessionLog::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) {
    if (details.latencyChanged) {
        latencyChanged_.store(true, std::memory_order_relaxed);
    }
}

void SessionLog::timerCallback() {
    const auto& params = plugin_.getParameters();
    bool wrote = false;
    for (int i = 0; i < numParams_; ++i) {
        // The flag is cleared before the value is read, so a change that lands in between sets it
        // again and is printed on the next tick.
        if (!changed_[static_cast<size_t>(i)].exchange(false, std::memory_order_relaxed)) {
            continue;
        }
        const auto* param = params[i];
        const auto label = param->getLabel();
        std::printf("%s = %s%s\n", param->getName(1024).toRawUTF8(),
                    param->getText(param->getValue(), 1024).toRawUTF8(),
                    label.isEmpty() ? "" : (" " + label).toRawUTF8());
        wrote = true;
    }
    const bool latencyReported = latencyChanged_.exchange(false, std::memory_order_relaxed);
    // A report that leaves the latency as last shown prints nothing.
    if (latencyReported && plugin_.getLatencySamples() != shownLatency_) {
        shownLatency_ = plugin_.getLatencySamples();
        std::printf("latency = %d samples\n", shownLatency_);
        wrote = true;
    }
    // Standard output to a pipe or file is usually block-buffered, so lines would otherwise appear
    // late.
    if (wrote) {
        std::fflush(stdout);
    }
}
