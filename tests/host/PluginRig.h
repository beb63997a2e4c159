#pragma once
/// What the tests through the built binary share: the bundle under test,
/// loading it as a host does, its state as a host stores it, running signals
/// through it, and WAV files for the host program. Message thread only (the
/// test runner's main thread).

#include "HostedPlugin.h"
#include "common/Signals.h"
#include "common/WavFile.h"

#include <memory>
#include <vector>

namespace rig {

using Channels = std::vector<sig::Signal>;

/// The bundle that this build made.
juce::File Bundle();
/// The host program that this build made.
juce::File HostProgram();

/// A fresh instance of the bundle's plug-in, prepared for `numChannels` in and
/// out at `sampleRate`, or null (with a test failure) when that fails.
std::unique_ptr<juce::AudioPluginInstance> Load(int numChannels = 2, double sampleRate = 48000.0,
                                                int maxBlock = 512);
/// The parameter with this name; fails the test when there is none.
juce::AudioProcessorParameter& Param(juce::AudioPluginInstance& plugin, juce::StringRef name);

/// The plug-in's own state chunk, as its VST3 component writes it.
juce::MemoryBlock ComponentState(juce::AudioPluginInstance& plugin);
/// Restores `chunk` as the plug-in's component state, as a host restores a
/// session.
void SetComponentState(juce::AudioPluginInstance& plugin, const void* chunk, size_t size);
/// The float at byte 4i of a chunk, little-endian.
float ChunkValue(const juce::MemoryBlock& chunk, size_t i);

/// Runs the channels through the plug-in in calls of `block` samples.
Channels Run(juce::AudioPluginInstance& plugin, const Channels& in, size_t block = 512);

using wavfile::ReadWav;
using wavfile::Wav;
using wavfile::WriteWav;

/// A folder of its own for one test, deleted with it.
struct ScratchDir {
    juce::TemporaryFile holder{"pel-host-test"};
    juce::File dir = holder.getFile();
    ScratchDir() { dir.createDirectory(); }
    ~ScratchDir() { dir.deleteRecursively(); }
};

} // namespace rig
