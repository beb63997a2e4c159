#pragma once
/// What the processor tests share: a fresh home and data folder for every
/// test, so that no test touches the user's preferences, log or presets; the
/// processor made as a wrapper makes it; blocks run through it; and the log
/// captured line by line.

#include "processor/PelProcessor.h"

#include "common/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plug {

using Wrapper = juce::AudioProcessor::WrapperType;

/// A processor as the framework's wrapper of `type` creates it.
std::unique_ptr<PelProcessor> MakeProcessor(Wrapper type = Wrapper::wrapperType_VST3);

/// Constructs and initialises a processor of a test's own subclass.
template <class P>
std::unique_ptr<P> MakeProcessorOf(Wrapper type = Wrapper::wrapperType_VST3) {
    juce::AudioProcessor::setTypeOfNextNewPlugin(type);
    auto processor = std::make_unique<P>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(Wrapper::wrapperType_Undefined);
    processor->initialise();
    return processor;
}

/// Sets the processor's layout to `channels` in and out, and prepares it.
void Prepare(juce::AudioProcessor& p, int channels, double sampleRate, int block = 512);

/// Runs the channels through the processor in blocks of `block` samples, as
/// processBlock or as processBlockBypassed, and returns its output.
std::vector<sig::Signal> Play(juce::AudioProcessor& p, const std::vector<sig::Signal>& in, size_t block = 512,
                              bool bypassed = false);

/// The state chunk as floats.
std::vector<float> StateValues(juce::AudioProcessor& p);
/// A chunk of these floats, little-endian.
juce::MemoryBlock StateOf(const std::vector<float>& values);

/// Catches every line the log writes at any level while it lives (a
/// processor that opens the log file replaces it).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool contains(const std::string& text) const;
    std::vector<std::string> lines;
};

/// Gives every test a home, a user data folder and a system data folder of
/// its own under a fresh temporary folder, and closes the log after it.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Points HOME at `folder` (made when missing).
    void useHome(const juce::File& folder);
    /// Writes preferences for the processors made after it.
    void writePrefs(const std::vector<std::pair<std::string, std::string>>& values);

    juce::File root;       ///< removed after the test
    juce::File home;       ///< HOME
    juce::File userData;   ///< XDG_DATA_HOME
    juce::File systemData; ///< the one folder of XDG_DATA_DIRS
};

} // namespace plug
