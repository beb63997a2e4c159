#include "LivePlayer.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

/// After a stall longer than this (the machine was busy, or a debugger held
/// the thread) the player starts afresh from now instead of racing to catch
/// up, as an audio device that under-ran does.
constexpr int kMaxLateBlocks = 8;

} // namespace

LivePlayer::LivePlayer(juce::AudioPluginInstance& plugin, juce::AudioSource* source, int numChannels,
                       double sampleRate, int blockSamples)
    : juce::Thread("pellago-host audio"), plugin_(plugin), source_(source), sampleRate_(sampleRate),
      blockSamples_(blockSamples), buffer_(numChannels, blockSamples) {
    midi_.ensureSize(0);
}

LivePlayer::~LivePlayer() {
    Stop();
}

bool LivePlayer::Start() {
    if (isThreadRunning()) {
        return true;
    }
    if (source_ != nullptr) {
        source_->prepareToPlay(blockSamples_, sampleRate_);
    }
    return startThread(juce::Thread::Priority::highest);
}

void LivePlayer::Stop() {
    if (!isThreadRunning()) {
        return;
    }
    stopThread(-1); // asks the thread to end, wakes it from its wait, and waits
    if (source_ != nullptr) {
        source_->releaseResources();
    }
}

void LivePlayer::run() {
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(blockSamples_ / sampleRate_));
    const juce::AudioSourceChannelInfo block(&buffer_, 0, blockSamples_);
    auto due = Clock::now();
    while (!threadShouldExit()) {
        if (source_ != nullptr) {
            source_->getNextAudioBlock(block);
        } else {
            buffer_.clear();
        }
        midi_.clear();
        plugin_.processBlock(buffer_, midi_);
        blocksPlayed_.fetch_add(1, std::memory_order_relaxed);

        due += blockTime;
        const auto now = Clock::now();
        const bool fellBehind = now - due > kMaxLateBlocks * blockTime;
        if (fellBehind) {
            due = now;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        if (wait > 0) {
            juce::Thread::wait(static_cast<int>(wait));
        }
    }
}
