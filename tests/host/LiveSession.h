#pragma once
/// A session as a user has one: the built plug-in playing music with clicks
/// in real time, as a workstation's audio thread plays it, with its editor
/// open in a window on the test display, and what the host hears of it
/// (value changes, gestures, latency). Message thread only.

#include "EditorWindow.h"
#include "LivePlayer.h"
#include "host/PluginRig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>
#include <vector>

namespace rig {

/// What the host hears from the plug-in, counted per parameter.
class HostEars : private juce::AudioProcessorListener {
public:
    explicit HostEars(juce::AudioPluginInstance& plugin);
    ~HostEars() override;
    int Changes(int index) const { return changes_[static_cast<size_t>(index)]; }
    int GestureBegins(int index) const { return begins_[static_cast<size_t>(index)]; }
    int GestureEnds(int index) const { return ends_[static_cast<size_t>(index)]; }

    /// What the host heard on the message thread, in order. When the plug-in
    /// asks it to read the values again, or it restores a state, the host
    /// takes every parameter's value anew and reports each as changed, in
    /// order: that is heard as one `reread` (index -1), not as a change of each.
    struct Heard {
        enum Kind { begin, change, end, reread } kind;
        int index;
        bool operator==(const Heard&) const = default;
        friend void PrintTo(const Heard& h, std::ostream* os) {
            static const char* const kNames[] = {"begin ", "change ", "end ", "reread "};
            *os << kNames[h.kind] << h.index;
        }
    };
    const std::vector<Heard>& Log() const { return log_; }

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    juce::AudioPluginInstance& plugin_;
    // Written on the message thread: the plug-in's editor reports there.
    std::vector<int> changes_, begins_, ends_;
    std::vector<Heard> log_;
};

class LiveSession {
public:
    explicit LiveSession(double sampleRate = 48000.0);
    ~LiveSession();

    bool Ok() const { return plugin != nullptr; }

    /// Opens the editor in a window with its top left at `topLeft` on the
    /// screen and waits until it shows, with the plug-in's view in it, and
    /// has the keyboard; a view that never shows fails the test.
    void OpenEditor(juce::Point<int> topLeft = {});
    void CloseEditor();
    /// A point of the editor's own pixels, on the screen.
    juce::Point<int> OnScreen(juce::Point<int> p) const;

    void StartAudio();
    void StopAudio();
    /// Closes the editor, stops the audio and deletes the plug-in, as a
    /// workstation does when its user removes the insert.
    void Unload();
    /// Stops the audio, prepares the plug-in for the new rate and plays again,
    /// as a workstation does when the session's rate changes.
    void ChangeRate(double sampleRate);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostEars> ears;
    std::unique_ptr<EditorWindow> window;

private:
    juce::AudioBuffer<float> music_;
    std::unique_ptr<juce::MemoryAudioSource> source_;
    std::unique_ptr<LivePlayer> player_;
};

} // namespace rig
