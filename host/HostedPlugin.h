#pragma once
/// A VST3 plug-in loaded from its bundle the way a workstation loads it: through
/// the bundle's factory, with nothing linked from the plug-in's own code. The
/// host program and the tests through the built binary share it.
///
/// Everything here runs on the message thread (the thread that created the
/// `juce::ScopedJuceInitialiser_GUI`): the VST3 hosting layer prepares and
/// restores plug-ins only there.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/// Has the plug-in find its installed data (the editor's images) in this
/// build tree first, where the build lays it out as an installation does:
/// puts the build's data folder at the head of XDG_DATA_DIRS. Call it before
/// loading a plug-in; it does nothing where the plug-in looks elsewhere.
void HostedPluginUseStagedData();

/// Loads the first plug-in that the bundle's factory offers. Null, with
/// `error` set, when the bundle is missing, holds no plug-in or refuses to
/// create one.
std::unique_ptr<juce::AudioPluginInstance> HostedPluginLoad(const juce::File& bundle, juce::String& error);

/// Gives the plug-in `numChannels` (1 or 2) in and out and prepares it for
/// the rate and largest block, then runs the message loop for a moment, so
/// that the latency it reports on activation has reached the instance
/// (`getLatencySamples`). Preparing again re-activates it. False, with
/// `error` set, when the plug-in refuses the layout.
bool HostedPluginPrepare(juce::AudioPluginInstance& plugin, int numChannels, double sampleRate, int maxBlock,
                         juce::String& error);

/// Delivers what the plug-in posted to its host since the last call (latency
/// and parameter notifications go through the message loop).
void HostedPluginSettle();

/// The parameter with this name, compared without regard to case; null when
/// there is none.
juce::AudioProcessorParameter* HostedPluginFindParam(juce::AudioPluginInstance& plugin, juce::StringRef name);

/// The names of all parameters, in the plug-in's order, separated by `separator`.
juce::String HostedPluginParamNames(juce::AudioPluginInstance& plugin, juce::StringRef separator);

/// Runs an empty block, which hands the parameter values set since the last
/// block to the plug-in without processing audio. Prepare again afterwards to
/// have the plug-in report the latency of the new values.
void HostedPluginFlushParams(juce::AudioPluginInstance& plugin);
