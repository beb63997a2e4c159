#pragma once
/// Finds sudden rises of a signal's envelope and reports each one, with its
/// sample position, through a callback. The envelope is a peak follower; a
/// two-pole low-pass smooths it into a slow reference; a hysteresis turns on
/// when the envelope is both above an absolute floor and far enough above the
/// reference, and turns off when it falls below the reference by the off level.
/// Each turn-on is one onset.
///
/// Audio thread (or the creating thread before any audio); the callback runs
/// synchronously inside `OnsetDetectorProcess`. There is no reset: the
/// envelope, the reference, the hysteresis and the position run on for the
/// detector's life.

#include "blocks/Biquad.h"
#include "blocks/PeakFollower.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kOnsetMaxChannels = 8;
inline constexpr size_t kOnsetChunk = 512; ///< samples analysed per pass through the work buffers

struct OnsetDetectorParams {
    float releaseSec = 0.1f;   ///< release of the envelope
    float smoothingSec = 0.1f; ///< the reference low-pass sits at 1 / smoothingSec Hz
    float onDb = 9.0f;         ///< an onset needs the envelope more than this above the reference
    float offDb = -1.0f;       ///< it ends when the envelope falls below this level relative to the reference
    float absDb = -40.0f;      ///< and an onset needs the envelope above this level, dBFS
};

inline constexpr OnsetDetectorParams kOnsetDetectorDefaults{};

/// Receives the user pointer and the onset's position: the number of samples
/// the detector had taken in before the onset sample, counted from creation.
using OnsetCallback = void (*)(void* user, uint64_t position);

struct OnsetDetector {
    int numChannels = 1; ///< inputs summed before analysis, 1 to 8
    MemHandle<PeakFollower, PeakFollowerFree> follower;
    OnsetDetectorParams params;
    float sampleRate = 0.0f; ///< Hz
    OnsetCallback callback = nullptr;
    uint64_t position = 0; ///< samples taken in since creation; 64 bits, so it never wraps in practice
    void* user = nullptr;
    BiquadCoefs smoothingCoefs;
    BiquadState smoothingState;
    MemArray<float> envelope; ///< kOnsetChunk samples: the current chunk's envelope (and channel sum)
    MemArray<float> smoothed; ///< kOnsetChunk samples: the current chunk's reference
    int on = 0;               ///< the hysteresis after the last sample
    float onRatio = 0.0f;     ///< linear forms of the levels
    float offRatio = 0.0f;
    float absRatio = 0.0f;
};

/// A one-channel detector with the default parameters and no callback; null
/// when an allocation fails.
OnsetDetector* OnsetDetectorCreate(float sampleRate);
/// Resets the record to a fresh one-channel detector at `sampleRate`, freeing
/// what it held. False when an allocation failed; the detector then holds no
/// buffers and must not be processed.
bool OnsetDetectorInit(OnsetDetector* d, float sampleRate);

/// Takes effect at the next sample; no state is cleared, so a held note does
/// not report again because its on level changed.
void OnsetDetectorSetParams(OnsetDetector* d, const OnsetDetectorParams& params);
/// Installs the onset callback with its user pointer; a null callback silences
/// the detector without stopping its analysis.
void OnsetDetectorSetCallback(OnsetDetector* d, OnsetCallback callback, void* user);

/// Analyses n samples of each of the detector's channels (in[0] to
/// in[numChannels - 1]), which it does not change.
void OnsetDetectorProcess(OnsetDetector* d, const float* const* in, size_t n);

/// Analyses n samples of one input after passing them through the biquad
/// `pre` (whose state it advances), in the same pass: the same onsets as
/// filtering first and then calling `OnsetDetectorProcess`, at less cost.
void OnsetDetectorProcessFiltered(OnsetDetector* d, const float* in, size_t n, const BiquadCoefs& pre,
                                  BiquadState& preState);

/// Frees the detector with everything it owns; null is ignored.
void OnsetDetectorFree(OnsetDetector* d);
/// Frees the peak follower and the work buffers only.
void OnsetDetectorFreeBuffers(OnsetDetector* d);
