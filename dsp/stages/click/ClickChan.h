#pragma once
/// One channel of the click remover. It delays the signal by 10.5 ms and
/// watches the short-time variance of a 0.5 ms window a little ahead of the
/// output. When the variance jumps by more than the on ratio over its recent
/// envelope and falls back below the off ratio of its peak within about a
/// millisecond, the stretch of delayed signal around the click is replaced by a
/// straight line, and the click is reported as a `kEventClick` event.
///
/// Life cycle: create (control thread, before any audio), set, process, reset,
/// free. Processing, reset and the setters run on the audio thread; they never
/// allocate, lock or wait, and do constant work per sample.
///
/// Delays count samples: the ring slot (write index + d) & mask holds the input
/// of d samples ago.

#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

struct EventFifo;

/// The lowest rate at which the variance window holds the two samples it needs.
inline constexpr float kClickMinRateHz = 4000.0f;
/// Far above any audio rate; keeps every length well inside an int.
inline constexpr float kClickMaxRateHz = 1.0e8f;

/// True for kClickMinRateHz..kClickMaxRateHz; false for NaN.
inline bool ClickRateSupported(float sampleRate) {
    return sampleRate >= kClickMinRateHz && sampleRate <= kClickMaxRateHz;
}

inline constexpr float kClickWindowMs = 0.5f; ///< variance window W
inline constexpr float kClickPeakMs = 1.0f;   ///< D1: time to collect a candidate's peak, and to confirm it
inline constexpr float kClickMaxWidthMs = 10.0f;      ///< D10: the longest reach of a repair past the click
inline constexpr float kClickDefaultThreshDb = 12.0f; ///< at creation, until "Click thresh" is applied
inline constexpr float kClickDefaultTimeMs = 2.0f;    ///< at creation, until "Click time" is applied
inline constexpr float kClickDecayDbPerSec = 600.0f;  ///< fall of the variance envelope

/// Lengths in samples. All but the last three are fixed at creation.
struct ClickLengths {
    int window = 0;     ///< W: samples in the variance window
    int peakLen = 0;    ///< D1: samples spent collecting a candidate's peak
    int confirmLen = 0; ///< D1: samples spent confirming it
    int maxWidth = 0;   ///< D10
    int tapA = 0;       ///< delay of the newest window sample: D10 - 2 D1
    int tapB = 0;       ///< delay of the sample leaving the window: tapA + W
    int outDelay = 0;   ///< L = W + D10, the latency: 10.5 ms
    int width = 0;      ///< reach of a repair past the click, 0..D10 ("Click time")
    int endTap = 0;     ///< delay of the sample a repair line aims at: L - width - W
    int span = 0;       ///< samples replaced per repair: width + W
};

enum class ClickDetectorState : int {
    Idle = 0,
    Peak = 1,    ///< a candidate: collecting its peak variance
    Confirm = 2, ///< waiting for the variance to fall back
};

struct ClickDetector {
    float normaliser = 0.0f; ///< 1 / (W (W - 1)): makes the variance unbiased
    float onRatio = 0.0f;    ///< variance jump over the envelope that starts a candidate
    float offRatio = 0.0f;   ///< fraction of the peak the variance must fall under
    float decay = 0.0f;      ///< per-sample envelope factor
    float envelope = 0.0f;   ///< decaying maximum of the variance
    int historyIndex = 0;    ///< next slot of the envelope history
    ClickDetectorState state = ClickDetectorState::Idle;
    float peak = 0.0f; ///< largest variance of the current candidate
    int counter = 0;   ///< samples spent in the peak or confirm state
};

/// The window's sum and sum of squares: kept running, in double, and summed
/// afresh once per trip round the ring, so that the variance of quiet audio
/// does not depend on what was played long before.
struct ClickSums {
    double sum = 0.0;
    double sumSq = 0.0;
};

/// The straight line a repair outputs in place of the delayed signal.
struct ClickLine {
    float value = 0.0f; ///< next output sample
    float slope = 0.0f; ///< added after each output sample
    int samplesLeft = 0;
};

struct ClickChan {
    float sampleRate = 0.0f;
    MemArray<float> ring; ///< the delay line: a power of two above L
    uint32_t mask = 0;
    uint32_t writeIndex = 0; ///< slot of the newest input; moves down by one per sample
    MemArray<float> history; ///< the envelope of each of the last W samples
    ClickLengths len;
    ClickDetector detector;
    ClickSums sums;
    ClickLine line;
    float widthMs = 0.0f;        ///< last "Click time"
    float threshDb = 0.0f;       ///< last "Click thresh"
    EventFifo* events = nullptr; ///< not owned; null: no events
    int channel = 0;             ///< channel of `events` this one reports on
};

/// Returns the channel to its creation state at `sampleRate` and allocates its
/// buffers, freeing any it had. False when the rate is outside
/// kClickMinRateHz..kClickMaxRateHz or an allocation failed; the channel then
/// holds no buffers and must not be processed.
bool ClickChanInit(ClickChan* c, float sampleRate);
/// A channel from `MemNew`, initialised; null on failure.
ClickChan* ClickChanCreate(float sampleRate);

/// Delays `in` by the latency into `out`, with clicks repaired. `in` may equal
/// `out`. `removed`, when not null, receives out - delayed input (0 outside
/// repairs).
void ClickChanProcess(ClickChan* c, const float* in, float* out, float* removed, size_t n);

/// Silences the delay line and the detector; keeps the settings.
void ClickChanReset(ClickChan* c);

/// "Click thresh" in dB: the on ratio is 10^(dB/10), the off ratio 10^(-0.75 dB/10).
void ClickChanSetThresh(ClickChan* c, float dB);
/// "Click time" in ms: how far a repair reaches past the click, clamped to
/// 0..10 ms. Returns the repair span in samples. A running repair keeps its
/// slope and length.
int ClickChanSetTime(ClickChan* c, float ms);
/// `events` may be null; it must outlive its use here. A `channel` that the
/// set does not have reports nothing.
void ClickChanSetEventFifo(ClickChan* c, EventFifo* events, int channel);

/// The delay of the output in samples, fixed at creation: 463 at 44100 Hz,
/// 504 at 48000 Hz. Safe to read from any thread.
int ClickChanGetLatency(const ClickChan* c);

/// Frees the ring and history of a channel that lives elsewhere.
void ClickChanFreeBuffers(ClickChan* c);
/// Frees a channel from `ClickChanCreate` with its buffers. Ignores null.
void ClickChanFree(ClickChan* c);
