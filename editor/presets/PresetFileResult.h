#pragma once
/// How an operation on a presets file ended: saving, exporting, importing or
/// loading. A failed operation has already written its Error line to the log
/// and left the presets in memory as they were; its message says so to the
/// user in plain words, for the tool bar to show as it stands. An operation
/// that succeeded may still carry a message, when the user must hear of how
/// it went: an import that took only part of a damaged file.

#include <juce_core/juce_core.h>

struct PresetFileResult {
    bool ok = true;
    /// Empty on a plain success. "The presets could not be saved to ... (No
    /// space left on device). The presets are as they were."
    juce::String message;

    explicit operator bool() const { return ok; }

    static PresetFileResult success() { return {}; }
    static PresetFileResult failure(const juce::String& message) { return {false, message}; }
    static PresetFileResult successWithNotice(const juce::String& message) { return {true, message}; }
};
