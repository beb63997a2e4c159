/*
 * Makes the processor as a chosen plug-in format would, plays whole signals through it block by
 * block, and turns its state chunk into floats and back. The test fixture gives each test a
 * temporary folder for home and data, set through environment variables, so set-up has to run
 * before code that reads them. Log capture hooks the process-wide log writer for as long as its
 * object lives.
 */
#include "PluginFixture.h"

#include "config/PluginIdentity.h"
#include "product/ProductIdentity.h"
#include "support/OvLog.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace plug {

// JUCE's AudioProcessor constructor takes its wrapper type from this setting, so it is set before
// the factory call and put back to undefined for processors made later.
std::unique_ptr<PelProcessor> MakeProcessor(Wrapper type) {
    juce::AudioProcessor::setTypeOfNextNewPlugin(type);
    std::unique_ptr<PelProcessor> processor(static_cast<PelProcessor*>(createPluginFilter()));
    juce::AudioProcessor::setTypeOfNextNewPlugin(Wrapper::wrapperType_Undefined);
    return processor;
}

// Input and output get the same channel set. The layout goes in first, so that prepareToPlay sees
// the final channel count.
void Prepare(juce::AudioProcessor& p, int channels, double sampleRate, int block) {
    const juce::AudioChannelSet set = juce::AudioChannelSet::canonicalChannelSet(channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    p.setBusesLayout(layout);
    p.setRateAndBufferSizeDetails(sampleRate, block);
    p.prepareToPlay(sampleRate, block);
}

// Needs at least one channel, all of equal length, and a block above zero. The last block may be
// short: 1000 samples in blocks of 256 play as 256, 256, 256 and 232.
std::vector<sig::Signal> Play(juce::AudioProcessor& p, const std::vector<sig::Signal>& in, size_t block,
                              bool bypassed) {
    const size_t length = in.front().size();
    std::vector<sig::Signal> out(in.size(), sig::Signal(length));
    juce::AudioBuffer<float> buffer(static_cast<int>(in.size()), static_cast<int>(block));
    juce::MidiBuffer midi;
    for (size_t pos = 0; pos < length; pos += block) {
        const size_t n = std::min(block, length - pos);
        // The last argument keeps the allocation when the final block shrinks; old contents
        // needn't survive, as every channel is overwritten next.
        buffer.setSize(static_cast<int>(in.size()), static_cast<int>(n), false, false, true);
        for (size_t ch = 0; ch < in.size(); ++ch) {
            buffer.copyFrom(static_cast<int>(ch), 0, in[ch].data() + pos, static_cast<int>(n));
        }
        if (bypassed) {
            p.processBlockBypassed(buffer, midi);
        } else {
            p.processBlock(buffer, midi);
        }
        for (size_t ch = 0; ch < in.size(); ++ch) {
            std::memcpy(out[ch].data() + pos, buffer.getReadPointer(static_cast<int>(ch)), n * sizeof(float));
        }
    }
    return out;
}

// Reads the chunk as little-endian 32-bit floats; leftover bytes short of a whole float are
// dropped.
std::vector<float> StateValues(juce::AudioProcessor& p) {
    juce::MemoryBlock state;
    p.getStateInformation(state);
    std::vector<float> values(state.getSize() / sizeof(float));
    const auto* bytes = static_cast<const uint8_t*>(state.getData());
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t word = 0;
        // Highest byte first: 00 00 80 3F builds 0x3F800000, which is 1.0f.
        for (int b = 3; b >= 0; --b) {
            word = (word << 8) | bytes[4 * i + static_cast<size_t>(b)];
        }
        values[i] = std::bit_cast<float>(word);
    }
    return values;
}

// The inverse of StateValues, bit for bit, whatever the machine's byte order.
juce::MemoryBlock StateOf(const std::vector<float>& values) {
    juce::MemoryBlock state(values.size() * sizeof(float));
    auto* bytes = static_cast<uint8_t*>(state.getData());
    for (size_t i = 0; i < values.size(); ++i) {
        const auto word = std::bit_cast<uint32_t>(values[i]);
        for (size_t b = 0; b < 4; ++b) {
            bytes[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
    return state;
}

namespace {
void CaptureLine(void* arg, int, const char* line) {
    static_cast<LogCapture*>(arg)->lines.emplace_back(line);
}
} // namespace

LogCapture::LogCapture() {
    OvLogSetWriter(&CaptureLine, this);
    OvLogSetLevel(kOvLogDetail);
}

// Unhooks the writer while `lines` still exists, since CaptureLine writes through the raw pointer
// given at construction.
LogCapture::~LogCapture() {
    OvLogSetWriter(nullptr, nullptr);
    OvLogSetLevel(kOvLogAlways);
}

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void PluginTest::SetUp() {
    root = juce::File::createTempFile("plugin-test");
    ASSERT_TRUE(root.createDirectory());
    userData = root.getChildFile("user-data");
    systemData = root.getChildFile("system-data");
    useHome(root.getChildFile("home"));
    setenv("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_DATA_DIRS", systemData.getFullPathName().toRawUTF8(), 1);
    // Without it, the XDG rules fall back to .config under HOME, which lies inside the temporary
    // folder.
    unsetenv("XDG_CONFIG_HOME");
}

void PluginTest::TearDown() {
    OvLogClose();
    OvLogSetLevel(kOvLogAlways);
    OvLogSetDecor(kOvLogDefaultDecor);
    root.deleteRecursively();
}

void PluginTest::useHome(const juce::File& folder) {
    home = folder;
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
}

void PluginTest::writePrefs(const std::vector<std::pair<std::string, std::string>>& values) {
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const juce::File path = getPrefsFile(kProductName);
    path.getParentDirectory().createDirectory();
    // An existing file is loaded here, so keys not named in `values` keep their settings.
    juce::PropertiesFile prefs(path, options);
    for (const auto& [key, value] : values) {
        prefs.setValue(juce::String(key), juce::String(value));
    }
    ASSERT_TRUE(prefs.save());
}

} // namespace plug
