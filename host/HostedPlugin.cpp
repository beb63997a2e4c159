/*
 * Loads a VST3 bundle, prepares the instance and reaches its parameters through JUCE's hosting
 * classes. The usual order is staged data, load, prepare, then parameter work, since a plug-in can
 * read the environment as soon as it is created. Whatever the plug-in posts arrives only while the
 * message loop runs, so preparing ends with a short run of that loop.
 */
#include "HostedPlugin.h"

#include <cstdlib>

namespace {

/// Long enough for the notifications that a plug-in posts from its own
/// message thread while it is being activated.
constexpr int kSettleMs = 50;

/// Where the freedesktop rules say to look when XDG_DATA_DIRS is unset.
constexpr const char* kDefaultDataDirs = "/usr/local/share:/usr/share";

} // namespace

void HostedPluginUseStagedData() {
#if defined(__linux__)
    const char* current = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset. The default has to be written out, because once the
    // variable is set the system folders are no longer implied.
    const juce::String rest = current != nullptr && *current != '\0' ? current : kDefaultDataDirs;
    const juce::String staged = PEL_STAGED_DATA_DIR;
    // A second call finds the staged folder in front and leaves the variable alone, so it does not
    // grow.
    if (!rest.startsWith(staged + ":")) {
        setenv("XDG_DATA_DIRS", (staged + ":" + rest).toRawUTF8(), 1);
    }
#endif
}

std::unique_ptr<juce::AudioPluginInstance> HostedPluginLoad(const juce::File& bundle, juce::String& error) {
    if (!bundle.exists()) {
        error = "no plug-in at " + bundle.getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty()) {
        error = bundle.getFullPathName() + " holds no VST3 plug-in";
        return nullptr;
    }
    // The rate and block size are placeholders: HostedPluginPrepare sets both.
    auto plugin = format.createInstanceFromDescription(*found[0], 48000.0, 512, error);
    // Gives the caller a message even when the format fails without one.
    if (plugin == nullptr && error.isEmpty()) {
        error = "the plug-in in " + bundle.getFullPathName() + " could not be created";
    }
    return plugin;
}

bool HostedPluginPrepare(juce::AudioPluginInstance& plugin, int numChannels, double sampleRate, int maxBlock,
                         juce::String& error) {
    const auto channels = juce::AudioChannelSet::canonicalChannelSet(numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channels);
    layout.outputBuses.add(channels);
    // VST3 allows a change of bus arrangement only while the plug-in is inactive. After a refusal
    // it therefore stays released.
    plugin.releaseResources();
    if (!plugin.setBusesLayout(layout)) {
        error = "the plug-in refuses " + channels.getDescription() + " in and out";
        return false;
    }
    plugin.prepareToPlay(sampleRate, maxBlock);
    HostedPluginSettle();
    return true;
}

void HostedPluginSettle() {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(kSettleMs);
}

juce::AudioProcessorParameter* HostedPluginFindParam(juce::AudioPluginInstance& plugin,
                                                     juce::StringRef name) {
    for (auto* param : plugin.getParameters()) {
        // The first match wins when names repeat.
        if (param->getName(1024).equalsIgnoreCase(name)) {
            return param;
        }
    }
    return nullptr;
}

juce::String HostedPluginParamNames(juce::AudioPluginInstance& plugin, juce::StringRef separator) {
    juce::StringArray names;
    for (auto* param : plugin.getParameters()) {
        names.add(param->getName(1024));
    }
    return names.joinIntoString(separator);
}

void HostedPluginFlushParams(juce::AudioPluginInstance& plugin) {
    // Zero samples, but real channels: prepare gives as many outputs as inputs, so the input count
    // covers both.
    juce::AudioBuffer<float> empty(plugin.getTotalNumInputChannels(), 0);
    juce::MidiBuffer midi;
    plugin.processBlock(empty, midi);
}
