#pragma once
/// The level detector of the dynamics processor. It measures a signal in
/// half-waves: a half-wave runs from one change of sign to the next (or until
/// it has lasted 33 segments, so that a constant input is measured too), and
/// each one is folded into a ring of five segment entries. A read looks back
/// over the last four segments (6 ms at the processor's 1.5 ms segments) and
/// the half-wave still open, and gives their peak, or their mean square, in dB.
///
/// Audio thread only, apart from the range read-outs, which another thread may
/// take and reset without a lock (a concurrent update may then be lost).
/// Nothing allocates after creation.

#include "support/Memory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr int kLevelDetectorMaxChannels = 8;
inline constexpr int kHalfWaveRingLen = 5;          ///< segment entries of a channel's ring
inline constexpr int kHalfWaveWindowSegments = 4;   ///< segments a read looks back over
inline constexpr int kHalfWaveLongestSegments = 33; ///< a half-wave is closed after this long
inline constexpr float kLevelFloorDb = -144.0f;     ///< the level of silence

/// What a level measures.
enum LevelDetectorMode : int32_t {
    kLevelPeak = 0,   ///< the largest magnitude, 20 log10
    kLevelEnergy = 1, ///< the mean square, 10 log10
};

/// The half-waves of one segment: their peak or summed squares, and their length.
struct HalfWaveEntry {
    float value = 0.0f;
    int32_t count = 0; ///< samples
};

/// One channel.
struct HalfWaveChan {
    HalfWaveEntry ring[kHalfWaveRingLen] = {};
    int32_t ringPos = 0;       ///< the open entry
    int32_t window = 0;        ///< samples a read covers: 4 segments
    int32_t segmentLength = 0; ///< samples; an entry is closed once it holds more
    int32_t longest = 0;       ///< samples after which a half-wave is closed: 33 segments
    float accumulator = 0.0f;  ///< peak or summed squares of the open half-wave
    int32_t runLength = 0;     ///< samples in the open half-wave
    bool negative = false;     ///< polarity of the open half-wave
    int32_t mode = kLevelPeak;
};

/// Null when allocation fails. A segment length below 1 counts as 1.
HalfWaveChan* HalfWaveChanCreate(int segmentLength);
void HalfWaveChanFree(HalfWaveChan* ch);
/// Clears the ring and the open half-wave; keeps the lengths and the mode.
void HalfWaveChanReset(HalfWaveChan* ch);
/// Measures n samples in the channel's mode.
void HalfWaveChanProcess(HalfWaveChan* ch, const float* x, size_t n);
void HalfWaveChanProcessPeak(HalfWaveChan* ch, const float* x, size_t n);
void HalfWaveChanProcessEnergy(HalfWaveChan* ch, const float* x, size_t n);

/// Several channels measured as one signal.
struct LevelDetector {
    MemHandle<HalfWaveChan, HalfWaveChanFree> channels[kLevelDetectorMaxChannels];
    int32_t numChannels = 0;
    int32_t mode = kLevelPeak;
    float cachedLevel = kLevelFloorDb; ///< dB, valid while `cacheValid`
    bool cacheValid = false;           ///< cleared by each process call

    /// The range since the last read-out, shared with the reading thread.
    std::atomic<float> maxLevel{kLevelFloorDb}; ///< dB; -144 after a reset or read-out
    std::atomic<float> minLevel{0.0f};  ///< dB; 0 after a reset or read-out, so only levels below 0 count
    std::atomic<uint64_t> processed{0}; ///< samples measured since the last read-out
};

/// `numChannels` channels (1 to 8) of segments of `segmentLength` samples, in
/// energy mode; null when the count is out of range or an allocation fails.
LevelDetector* LevelDetectorCreate(int numChannels, int segmentLength);
void LevelDetectorFree(LevelDetector* det);
/// Measures n samples of every channel, and clears the cached level.
void LevelDetectorProcess(LevelDetector* det, const float* const* in, size_t n);
/// The level of the last four segments in dB, at least -144: the peak of all
/// channels, or the mean square pooled over all channels. Cached until the next
/// process call; each fresh level widens the range.
float LevelDetectorRead(LevelDetector* det);
void LevelDetectorSetMode(LevelDetector* det, LevelDetectorMode mode);
/// Clears every channel, the cache and the range.
void LevelDetectorReset(LevelDetector* det);

/// Read-outs for another thread; each returns its value and resets it.
float LevelDetectorTakeMax(LevelDetector* det);  ///< dB; resets to -144
float LevelDetectorTakeMin(LevelDetector* det);  ///< dB; resets to 0
bool LevelDetectorTakeFresh(LevelDetector* det); ///< samples measured since the last take
