#pragma once
/// The built bundle driven as a workstation drives a VST3 plug-in, through
/// the plug-in's own interfaces and nothing of the framework's hosting: its
/// two halves made by the bundle's factory and connected, the audio played in
/// real time, block by block, on the test's thread, automation sent to the
/// processor with the blocks, and what the plug-in says to its host heard on
/// whatever thread it says it. Like a workstation, it hands every edit it
/// hears (performEdit) to the processor in its next block, and reads every
/// value again when the plug-in asks it to (restartComponent).
///
/// One thread drives it; the plug-in's messages to the host arrive on the
/// plug-in's own message thread, which runs while no editor is open.

#include <juce_core/juce_core.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <chrono>
#include <memory>

namespace rig {

class Workstation {
public:
    /// Loads the bundle and plays it in stereo at `sampleRate`, in blocks of
    /// `block` samples. A bundle that cannot be loaded or refuses to play
    /// fails the test.
    explicit Workstation(double sampleRate = 48000.0, int block = 64);
    ~Workstation();

    bool Ok() const;

    /// The id of the parameter with this title; fails the test without one.
    Steinberg::Vst::ParamID Id(juce::StringRef title) const;

    /// An automation point for the next block, at its start.
    void Automate(Steinberg::Vst::ParamID id, double value);
    /// Plays blocks for `duration`, each at its time: the edits heard go to
    /// the processor with the next block.
    void Play(std::chrono::milliseconds duration);

    /// The host's own change through the controller, as its generic editor
    /// or its bypass button makes one: `setParamNormalized`.
    void SetFromHost(Steinberg::Vst::ParamID id, double value);
    /// The processor's state chunk, as the host saves it.
    juce::MemoryBlock State() const;
    /// Restores `state` as a host restores a session: to the processor, then
    /// to the controller.
    void Restore(const juce::MemoryBlock& state);

    /// What the controller holds now.
    double ControllerValue(Steinberg::Vst::ParamID id) const;
    /// What the host shows: the value the controller last gave it, through
    /// an edit or when the host read the values again.
    double Shown(Steinberg::Vst::ParamID id) const;

    /// The edits the host has heard (beginEdit, performEdit, endEdit).
    int Edits() const;
    /// How often the host was asked to read the values again.
    int Refreshes() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace rig
