#pragma once
/// WAV files read and written whole, one signal a channel: for the tests
/// through the built binary and the clip tool.

#include "common/Signals.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace wavfile {

struct Wav {
    std::vector<sig::Signal> channels;
    double sampleRate = 0.0;
    int bitDepth = 0;
    bool isFloat = false;
};

/// The file's audio and format; no channels when it is no readable WAV file.
Wav ReadWav(const juce::File& file);
/// Writes the channels, of one length, as a WAV file of that depth (32 is
/// float) in place of `file`; false when the file or the format cannot be had.
bool WriteWav(const juce::File& file, const std::vector<sig::Signal>& channels, double sampleRate,
              int bitDepth);

} // namespace wavfile
