#pragma once
/// The click remover of one or two channels: a `ClickChan` each, with the same
/// settings and one event set, channel i reporting on channel i of the set.
/// Latency L = 10.5 ms whatever the settings (463 samples at 44100 Hz, 504 at
/// 48000 Hz). Life cycle and threads as `ClickChan`.

#include "stages/click/ClickChan.h"
#include "support/Memory.h"

#include <cstddef>

inline constexpr int kClickMaxChannels = 2;

struct ClickRemover {
    int numChannels = 0;
    float sampleRate = 0.0f;
    MemHandle<ClickChan, ClickChanFree> chans[kClickMaxChannels];
    EventFifo* events = nullptr; ///< not owned; null: no events
};

/// Creates `numChannels` channels (none for 0 or less) in a container that
/// lives elsewhere, freeing any it had. False, with no channels, for more than
/// kClickMaxChannels, a rate outside kClickMinRateHz..kClickMaxRateHz or a failed
/// allocation.
bool ClickRemoverInit(ClickRemover* r, float sampleRate, int numChannels);
/// A container from `MemNew`, initialised; null on failure.
ClickRemover* ClickRemoverCreate(float sampleRate, int numChannels);

/// Processes n samples of every channel. `in` may equal `out`, channel by
/// channel; `removed` may be null.
void ClickRemoverProcess(ClickRemover* r, const float* const* in, float* const* out, float* const* removed,
                         size_t n);
void ClickRemoverReset(ClickRemover* r);

void ClickRemoverSetThresh(ClickRemover* r, float dB); ///< "Click thresh", 4..20 dB
void ClickRemoverSetTime(ClickRemover* r, float ms);   ///< "Click time", 0.5..10 ms
void ClickRemoverSetEventFifo(ClickRemover* r, EventFifo* events);

/// The latency of channel 0 in samples; 0 without channels.
int ClickRemoverGetLatency(const ClickRemover* r);

/// Frees the channels of a container that lives elsewhere.
void ClickRemoverFreeChannels(ClickRemover* r);
/// Frees a container from `ClickRemoverCreate` with its channels. Ignores null.
void ClickRemoverFree(ClickRemover* r);
