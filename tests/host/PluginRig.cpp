/*
 * Loads the built plug-in, finds its parameters, carries its component state in and out, and runs
 * signals through it. Load reports a failure to the test and returns null, so callers check before
 * going on. ComponentState unwraps the chunk that SetComponentState wraps, and ChunkValue reads
 * single numbers out of the bare chunk.
 */
#include "host/PluginRig.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rig {

juce::File Bundle() {
    return juce::File(PEL_BUILT_BUNDLE);
}

juce::File HostProgram() {
    return juce::File(PEL_HOST_PROGRAM);
}

std::unique_ptr<juce::AudioPluginInstance> Load(int numChannels, double sampleRate, int maxBlock) {
    juce::String error;
    auto plugin = HostedPluginLoad(Bundle(), error);
    if (plugin == nullptr) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    if (!HostedPluginPrepare(*plugin, numChannels, sampleRate, maxBlock, error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return plugin;
}

juce::AudioProcessorParameter& Param(juce::AudioPluginInstance& plugin, juce::StringRef name) {
    auto* param = HostedPluginFindParam(plugin, name);
    if (param == nullptr) {
        ADD_FAILURE() << "no parameter " << juce::String(name).toStdString();
        // A reference must be returned even on failure; the first parameter lets the test run on
        // to its end.
        return *plugin.getParameters()[0];
    }
    return *param;
}

// The hosting layer keeps a plug-in's state as XML around the component's
// and the controller's chunks, in base64.
constexpr const char* kComponentTag = "IComponent";

juce::MemoryBlock ComponentState(juce::AudioPluginInstance& plugin) {
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    // Stays empty when the state is not XML or has no component element.
    juce::MemoryBlock chunk;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                                static_cast<int>(hostState.getSize()))) {
        if (const auto* component = xml->getChildByName(kComponentTag)) {
            chunk.fromBase64Encoding(component->getAllSubText());
        }
    }
    return chunk;
}

void SetComponentState(juce::AudioPluginInstance& plugin, const void* chunk, size_t size) {
    juce::XmlElement xml("VST3PluginState");
    // Only the component's part is written; the controller's is left out.
    xml.createNewChildElement(kComponentTag)
        ->addTextElement(juce::MemoryBlock(chunk, size).toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(xml, hostState);
    plugin.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

float ChunkValue(const juce::MemoryBlock& chunk, size_t i) {
    uint32_t bits = 0;
    // Put together byte by byte, so the machine's own byte order does not matter: 00 00 80 3F
    // gives 0x3F800000, which is 1.0f.
    for (size_t b = 0; b < 4; ++b) {
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(chunk[4 * i + b])) << (8 * b);
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Channels Run(juce::AudioPluginInstance& plugin, const Channels& in, size_t block) {
    const int numChannels = static_cast<int>(in.size());
    const size_t n = in[0].size();
    Channels out(in.size(), sig::Signal(n));
    juce::AudioBuffer<float> buffer(numChannels, static_cast<int>(block));
    juce::MidiBuffer midi;
    // The last call may be shorter: 1000 samples in blocks of 512 go as 512 and 488. The block
    // must be above 0, or pos would not advance. Output is stored where its input came from, so
    // the plug-in's latency is still in it.
    for (size_t pos = 0; pos < n; pos += block) {
        const int len = static_cast<int>(std::min(block, n - pos));
        buffer.setSize(numChannels, len, false, false, true);
        for (int c = 0; c < numChannels; ++c) {
            buffer.copyFrom(c, 0, in[c].data() + pos, len);
        }
        plugin.processBlock(buffer, midi);
        for (int c = 0; c < numChannels; ++c) {
            std::copy_n(buffer.getReadPointer(c), len, out[c].data() + pos);
        }
    }
    return out;
}

} // namespace rig
