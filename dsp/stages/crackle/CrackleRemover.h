#pragma once
/// The crackle remover: the second repair stage. It watches the short-term
/// energy of the signal's second difference, and while that energy rises above
/// its own long-term average by more than the "Crack thresh" ratio it
/// crossfades the delayed signal towards a low-passed copy of itself and back.
/// An onset detector on a separate path opens a 25 ms window at each onset;
/// with "Onset bypass" on, a region that starts inside such a window is
/// reported but not replaced. Region starts and onsets go to the event FIFOs.
///
/// Latency: a fixed output delay of about 3 ms (132 samples at 44100 Hz,
/// 144 at 48000 Hz) that no parameter changes. Audio thread only, apart from
/// creation and freeing; nothing allocates after creation.

#include "blocks/Biquad.h"
#include "blocks/DelayLine.h"
#include "blocks/EventFifo.h"
#include "blocks/FirFilter.h"
#include "stages/crackle/OnsetDetector.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kCrackleMaxChannels = 8;
/// Rates the stage is built for: below the lowest its ramps would have no
/// samples; the highest keeps every length well inside an int.
inline constexpr float kCrackleMinRateHz = 4000.0f;
inline constexpr float kCrackleMaxRateHz = 1.0e8f;
inline constexpr int kCrackleChunk = 512; ///< samples per internal chunk
inline constexpr float kCrackleDefaultThreshDb = 18.0f;
inline constexpr double kCrackleRampMs = 0.25;     ///< blend ramp, up and down
inline constexpr double kCrackleHoldMs = 0.25;     ///< blend hold after a region
inline constexpr double kCrackleLookAheadMs = 2.5; ///< detection ahead of the output
inline constexpr double kCrackleOnsetWindowMs = 25.0;
inline constexpr float kCrackleOnsetLowpassHz = 500.0f;
inline constexpr float kCrackleFastEnergyHz = 1000.0f;
inline constexpr float kCrackleSlowEnergyHz = 4.0f;

/// Where the blend towards the smoothed signal stands.
enum CrackleGainState : int {
    kCrackleGainIdle = 0,
    kCrackleGainRampUpInRegion = 1,
    kCrackleGainRampUpAfterRegion = 2,
    kCrackleGainHoldInRegion = 3,
    kCrackleGainHoldAfterRegion = 4,
    kCrackleGainRampDown = 5,
};

/// One channel.
struct CrackleChan {
    float sampleRate = 0.0f;

    /// The onset path: a 500 Hz low-pass feeding the onset detector.
    struct OnsetPath {
        BiquadCoefs lowpass;
        BiquadState lowpassState;
        MemHandle<DelayLine, DelayLineFree> delay; ///< by delayB samples
        int delayB = 0;
        MemHandle<OnsetDetector, OnsetDetectorFree> detector;
        /// The window that an onset opens, during which regions may be left alone.
        struct Window {
            bool pending = false;  ///< an onset position waits to be reached
            uint64_t position = 0; ///< sample position reported by the detector
            int active = 0;        ///< the window is open
            int samplesLeft = 0;
            int length = 0; ///< samples
        } window;
    } onset;

    /// The smoothing path: delayed by delayA, then the low-pass FIR, so that it
    /// lines up with the output delay to within half a sample.
    struct SmoothingPath {
        MemHandle<DelayLine, DelayLineFree> delay;
        int delayA = 0;
        MemHandle<FirFilter, FirFilterFree> fir;
        int taps = 0;
    } smoothing;

    MemArray<float> smoothChunk; ///< the smoothed signal of the current chunk
    MemArray<float> onsetChunk;  ///< the onset path's signal of the current chunk
    MemArray<float> blendChunk;  ///< the blend gain of each sample of the current chunk
    int chunkCapacity = kCrackleChunk;
    int lookAhead = 0;
    uint64_t samplesProcessed = 0; ///< since creation; the onset detector counts the same samples

    /// The delay ring of the input.
    MemArray<float> ring;
    int mask = 0;
    int writeIndex = 0; ///< moves down: slot (writeIndex + d) & mask holds the sample of d ago
    int detectionDelay = 0;
    int outputDelay = 0; ///< also the latency

    /// The detector: fast and slow energies of the scaled second difference.
    struct Detector {
        float x2 = 0.0f;
        float x1 = 0.0f;
        float fastEnergy = 0.0f;
        float fastCoef = 0.0f;
        float slowEnergy = 0.0f;
        float slowCoef = 0.0f;      ///< equals fastCoef until the start-up has passed
        float finalSlowCoef = 0.0f; ///< the 4 Hz coefficient
        uint64_t countedSamples = 0;
        int inRegion = 0;
        int suppressed = 0; ///< the current region is not replaced
        float thresholdRatio = 0.0f;
        float t0 = 0.0f;
        float t1 = 0.0f;
        float t2 = 0.0f;
    } detector;

    /// The blend between the delayed input (0) and the smoothed signal (1).
    struct Blend {
        int state = kCrackleGainIdle;
        int counter = 0;
        int regionLength = 0; ///< samples counted while ramping up and holding
        float gain = 0.0f;
        float slope = 0.0f; ///< gain change per sample
        int ramp = 0;
        int hold = 0;
    } blend;

    EventFifo* events = nullptr; ///< not owned
    int channel = 0;
    float thresholdDb = kCrackleDefaultThreshDb;
    int onsetBypass = 0;
};

/// The multichannel container.
struct CrackleRemover {
    int numChannels = 0;
    float sampleRate = 0.0f;
    CrackleChan* channels[kCrackleMaxChannels] = {};
    EventFifo* events = nullptr; ///< not owned
};

/// Null when an allocation fails, the rate is outside kCrackleMinRateHz to
/// kCrackleMaxRateHz, or the count is above 8.
CrackleRemover* CrackleRemoverCreate(float sampleRate, int numChannels);
/// Builds the channels in memory the caller owns; false when an allocation failed
/// (the channels made so far are freed). A count of 0 or less builds none.
bool CrackleRemoverInit(CrackleRemover* cr, float sampleRate, int numChannels);
/// Zeroes the channel and builds it for the rate; false when an allocation
/// failed or the rate is not supported.
bool CrackleChanInit(CrackleChan* ch, float sampleRate);
CrackleChan* CrackleChanCreate(float sampleRate);

/// n samples of every channel; `in` may equal `out`; `removed` may be null and
/// then receives the delayed input minus the output.
void CrackleRemoverProcess(CrackleRemover* cr, const float* const* in, float* const* out,
                           float* const* removed, size_t n);
/// Any number of samples of one channel, in chunks of at most 512.
void CrackleChanProcessBlock(CrackleChan* ch, const float* in, float* out, float* removed, size_t n);
/// One chunk of at most 512 samples.
void CrackleChanProcess(CrackleChan* ch, const float* in, float* out, float* removed, size_t n);

/// Clears the signal state; keeps the settings, the sample count and a pending onset.
void CrackleRemoverReset(CrackleRemover* cr);
void CrackleChanReset(CrackleChan* ch);

/// "Crack thresh", dB (18 to 40 in the product).
void CrackleRemoverSetThresh(CrackleRemover* cr, float dB);
void CrackleChanSetThresh(CrackleChan* ch, float dB);
/// "Onset thresh", dB: the onset detector's on level.
void CrackleRemoverSetOnsetThresh(CrackleRemover* cr, float dB);
void CrackleChanSetOnsetThresh(CrackleChan* ch, float dB);
/// "Onset bypass": regions starting inside an onset window are not replaced.
void CrackleRemoverSetOnsetBypass(CrackleRemover* cr, int on);
void CrackleChanSetOnsetBypass(CrackleChan* ch, int on);
/// Channel i reports on channel i of the set; null stops the events. A
/// channel that the set does not have reports nothing.
void CrackleRemoverSetEventFifo(CrackleRemover* cr, EventFifo* events);
void CrackleChanSetEventFifo(CrackleChan* ch, EventFifo* events, int channel);

/// The output delay in samples; fixed at creation.
int CrackleRemoverGetLatency(const CrackleRemover* cr);
int CrackleChanGetLatency(const CrackleChan* ch);

/// The onset detector's callback: the onset at `position` waits to be reached.
void CrackleChanOnOnset(void* user, uint64_t position);

void CrackleRemoverFree(CrackleRemover* cr);
void CrackleRemoverFreeChannels(CrackleRemover* cr);
void CrackleChanDestroy(CrackleChan* ch); ///< frees what the channel owns, not the channel
void CrackleChanFree(CrackleChan* ch);
