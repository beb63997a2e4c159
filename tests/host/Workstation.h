#pragma once
/// The built bundle driven as a workstation drives a VST3 plug-in, through
/// the plug-in's own interfaces and nothing of the framework's hosting: its
/// two halves made by the bundle's factory and connected, the audio played in
/// real time, block by block, on the test's thread, automation sent to the
/// processor with the blocks, and what the plug-in says to its host heard on
/// whatever thread it says it. Like a workstation, it hands every edit it
/// hears (performEdit) to the processor in its next block, and reads every
/// value again when the plug-in asks it to (restartComponent). After each
/// block it shows, and gives the controller, each value that it automated and
/// each that the plug-in handed back through the block's output parameter
/// changes, as workstations do on their main thread.
///
/// One thread drives it: the workstation's main thread and its audio thread
/// at once. Whatever the plug-in tells the host on another thread, its own
/// message thread among them, is heard there and counted.

#include <juce_core/juce_core.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <chrono>
#include <memory>

namespace rig {

class Workstation {
public:
    struct Options {
        double sampleRate = 48000.0;
        int block = 64; ///< samples
        /// The transport runs: the controller then keeps a value that the host
        /// sets through it until a block brings it to the processor.
        bool playing = false;
        /// Reads the values again as some workstations do: every controller
        /// value that differs from the one it shows is sent to the processor
        /// with the next block.
        bool sendsRereadValuesBack = false;
    };

    /// Loads the bundle and plays it in stereo, as `options` say. A bundle
    /// that cannot be loaded or refuses to play fails the test.
    Workstation() : Workstation(Options{}) {}
    explicit Workstation(const Options& options);
    ~Workstation();

    bool Ok() const;

    /// The id of the parameter with this title; fails the test without one.
    Steinberg::Vst::ParamID Id(juce::StringRef title) const;

    /// An automation point for the next block, at its start; a later one of
    /// the same parameter replaces it.
    void Automate(Steinberg::Vst::ParamID id, double value);
    /// Plays blocks for `duration`, each at its time: the edits heard go to
    /// the processor with the next block.
    void Play(std::chrono::milliseconds duration);

    /// Waits, playing nothing, until the next block is due: what the host
    /// shows then is what it shows until its audio thread takes its writes.
    void AwaitNextBlock();
    /// The host's own change through the controller, as its generic editor
    /// or its bypass button makes one: `setParamNormalized`, and the value
    /// sent to the processor with the next block.
    void SetFromHost(Steinberg::Vst::ParamID id, double value);
    /// The host stops calling the processor (`setProcessing(false)`), and
    /// starts again; `Play` plays no block in between.
    void Suspend();
    void Resume();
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
    /// The values of `id` handed back through output parameter changes.
    int Notices(Steinberg::Vst::ParamID id) const;
    /// Values that a re-read sent back to the processor (with
    /// `sendsRereadValuesBack`).
    int SentBack() const;
    /// Calls of the plug-in into the host from a thread other than the one
    /// that drives the workstation.
    int CallsFromOtherThreads() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace rig
