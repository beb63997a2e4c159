/*
 * Sets up a plug-in with a listener and a player, opens its editor on request, and takes it all
 * down in a fixed order. The constructor loads the plug-in, attaches the listener and hands a
 * looped clip to the player; sound starts only with StartAudio. Waiting for the editor runs the
 * message loop, so window events are handled meanwhile. The window, the player and the listener
 * are all built on the plug-in, so it is deleted last.
 */
#include "host/LiveSession.h"

#include "host/XInput.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace rig {
namespace {

constexpr int kNumChannels = 2;
constexpr int kBlockSamples = 512;
constexpr double kMusicSeconds = 4.0;
constexpr float kClickAmp = 0.6f;
constexpr size_t kClickSpacing = 4800;
/// How long a new window may take to show and take the keyboard.
constexpr int kShowTimeoutMs = 5000;

void RunMessageLoop(int ms) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

/// Music with a click every tenth of a second at 48 kHz, so that the display
/// and the meters have something to show.
juce::AudioBuffer<float> MusicWithClicks(double sampleRate) {
    const auto n = static_cast<size_t>(sampleRate * kMusicSeconds);
    std::vector<size_t> clicks;
    // The first click is at 2400, half a spacing in. At 48 kHz the clip has 192000 samples and the
    // last click is at 189600, so the gap stays 4800 across the loop's seam.
    for (size_t at = kClickSpacing / 2; at < n; at += kClickSpacing) {
        clicks.push_back(at);
    }
    juce::AudioBuffer<float> buffer(kNumChannels, static_cast<int>(n));
    for (int c = 0; c < kNumChannels; ++c) {
        auto music = sig::Music(n, sampleRate, 0.3, 90 + static_cast<uint32_t>(c));
        sig::AddClicks(music, clicks, kClickAmp);
        buffer.copyFrom(c, 0, music.data(), static_cast<int>(n));
    }
    return buffer;
}

} // namespace

HostEars::HostEars(juce::AudioPluginInstance& plugin)
    : plugin_(plugin), changes_(static_cast<size_t>(plugin.getParameters().size())), begins_(changes_.size()),
      ends_(changes_.size()) {
    plugin_.addListener(this);
}

HostEars::~HostEars() {
    plugin_.removeListener(this);
}

void HostEars::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) {
    // The counts and the log have no lock, so changes reported on other threads are dropped.
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        return;
    }
    ++changes_.at(static_cast<size_t>(index));
    log_.push_back({Heard::change, index});
    const size_t n = changes_.size();
    if (log_.size() < n) {
        return;
    }
    // Looks for changes of 0 to n - 1 as the last n entries. With three parameters, change 1,
    // change 0, change 1, change 2 becomes change 1, reread, and the counts go back to 0, 1, 0.
    const auto run = log_.end() - static_cast<std::ptrdiff_t>(n);
    for (size_t i = 0; i < n; ++i) {
        if (run[static_cast<std::ptrdiff_t>(i)] != Heard{Heard::change, static_cast<int>(i)}) {
            return;
        }
    }
    for (int& count : changes_) {
        --count;
    }
    // The erase comes first, as adding an entry could invalidate the iterator.
    log_.erase(run, log_.end());
    log_.push_back({Heard::reread, -1});
}

void HostEars::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) {
    ++begins_.at(static_cast<size_t>(index));
    log_.push_back({Heard::begin, index});
}

void HostEars::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) {
    ++ends_.at(static_cast<size_t>(index));
    log_.push_back({Heard::end, index});
}

LiveSession::LiveSession(double sampleRate) {
    plugin = Load(kNumChannels, sampleRate, kBlockSamples);
    if (plugin == nullptr) {
        return;
    }
    plugin->setNonRealtime(false);
    ears = std::make_unique<HostEars>(*plugin);
    music_ = MusicWithClicks(sampleRate);
    // Reads music_ in place without a copy, so the buffer must outlive the source and keep its
    // storage.
    source_ = std::make_unique<juce::MemoryAudioSource>(music_, false, true);
    player_ = std::make_unique<LivePlayer>(*plugin, source_.get(), kNumChannels, sampleRate, kBlockSamples);
}

LiveSession::~LiveSession() {
    Unload();
}

// A second call finds only null pointers, so the destructor may follow a test's own call.
void LiveSession::Unload() {
    CloseEditor();
    player_.reset();
    ears.reset();
    plugin.reset();
}

void LiveSession::OpenEditor(juce::Point<int> topLeft) {
    if (!Ok()) {
        return;
    }
    window = std::make_unique<EditorWindow>(*plugin);
    window->setTopLeftPosition(topLeft);
    // The plug-in maps its view's window on its own connection to the
    // display, a moment after the host's window shows.
    const auto viewShown = [this] {
        // A plug-in without an editor of its own counts as shown, as there is no view to wait for.
        return !window->HasPluginEditor() || xin::ViewShownAt(window->Editor().getScreenBounds().getCentre());
    };
    const auto focused = [this] {
        const auto* peer = window->getPeer();
        return peer != nullptr && peer->isFocused();
    };
    for (int waited = 0; waited < kShowTimeoutMs && !(focused() && viewShown()); waited += 10) {
        RunMessageLoop(10);
    }
    EXPECT_TRUE(viewShown()) << "the plug-in's view did not show in its window";
    // The editor draws its first frames.
    RunMessageLoop(200);
}

void LiveSession::CloseEditor() {
    window.reset();
}

juce::Point<int> LiveSession::OnScreen(juce::Point<int> p) const {
    return window->Editor().getScreenPosition() + p;
}

void LiveSession::StartAudio() {
    if (player_ != nullptr) {
        EXPECT_TRUE(player_->Start());
    }
}

void LiveSession::StopAudio() {
    if (player_ != nullptr) {
        player_->Stop();
    }
}

void LiveSession::ChangeRate(double sampleRate) {
    if (!Ok()) {
        return;
    }
    const bool playing = player_->IsPlaying();
    // The player goes before the plug-in is prepared, so that it does not call the plug-in
    // meanwhile; source_ and its clip are kept as made for the first rate.
    player_.reset();
    juce::String error;
    EXPECT_TRUE(HostedPluginPrepare(*plugin, kNumChannels, sampleRate, kBlockSamples, error)) << error;
    player_ = std::make_unique<LivePlayer>(*plugin, source_.get(), kNumChannels, sampleRate, kBlockSamples);
    if (playing) {
        StartAudio();
    }
}

} // namespace rig
