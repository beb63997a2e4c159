#pragma once
/// Plays audio through a hosted plug-in in real time, on a thread of its own,
/// as a workstation's audio thread does: one block of `blockSamples` every
/// block length of wall-clock time, for as long as it runs. What the plug-in
/// gives back goes nowhere. The host program plays a file this way while the
/// plug-in's editor is open, and the tests do to exercise an editor while
/// audio runs.
///
/// The owner prepares the plug-in before `Start` and may change its rate or
/// layout only while the player is stopped, as a host suspends processing to
/// do so. Start, Stop and the destructor: message thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

class LivePlayer : private juce::Thread {
public:
    /// `source` gives the blocks to play (its channels are those the plug-in
    /// was prepared for, at its rate); null plays silence. The source is not
    /// owned, must outlive the player, and is read on the player's thread.
    LivePlayer(juce::AudioPluginInstance& plugin, juce::AudioSource* source, int numChannels,
               double sampleRate, int blockSamples);
    /// Stops first.
    ~LivePlayer() override;

    /// Begins playing, with the source prepared for the player's rate and
    /// block size. False when the thread could not start.
    bool Start();
    /// Returns once the block being played is done; the source is released.
    void Stop();
    bool IsPlaying() const { return isThreadRunning(); }

    /// Blocks played since the player was made; any thread.
    uint64_t BlocksPlayed() const { return blocksPlayed_.load(std::memory_order_relaxed); }

private:
    void run() override;

    juce::AudioPluginInstance& plugin_;
    juce::AudioSource* const source_;
    const double sampleRate_;
    const int blockSamples_;
    juce::AudioBuffer<float> buffer_;
    juce::MidiBuffer midi_;
    std::atomic<uint64_t> blocksPlayed_{0};

    JUCE_DECLARE_NON_COPYABLE(LivePlayer)
};
