#pragma once
/// The set-up of the process-wide log from the preferences. The log itself
/// lives in `OvLog`; this object only marks that it has been set up, and
/// closes it when deleted. One exists while any processor holds it.
///
/// The preferences give "LogLevel" (0 to 5; 0, the default, means no log
/// file), "LogDecor" (the line decorations, taken as stored) and
/// "LogFlushLevel" (0 to 5). With a level above 0 the log file is cut to its
/// last 1048576 bytes, from the first line break in them, and opened for
/// appending; a file that does not open leaves the log silent.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

inline constexpr juce::int64 kLogFileKeepBytes = 1048576;

class OvLogFile {
public:
    OvLogFile(juce::PropertiesFile& prefs, const juce::File& logFile);
    ~OvLogFile();

    OvLogFile(const OvLogFile&) = delete;
    OvLogFile& operator=(const OvLogFile&) = delete;

    /// True when the log file was opened.
    bool isWriting() const { return writing; }

private:
    bool writing = false;
};
