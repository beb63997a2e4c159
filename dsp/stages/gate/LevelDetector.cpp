/*
 * Measures the level of several channels from half-waves rather than fixed blocks.
 * LevelDetectorProcess passes samples to each channel, where MeasureHalfWaves gathers the open
 * half-wave and CloseHalfWave adds finished ones to the ring. LevelDetectorRead gathers the recent
 * entries of each channel with LookBack, pools them, converts the result to dB and caches it until
 * more samples arrive. The same channel fields hold peaks or summed squares, depending on the
 * mode, so measuring and reading must agree on it.
 */
#include "stages/gate/LevelDetector.h"

#include <algorithm>
#include <cmath>

namespace {

/// How a sample adds to a half-wave, and a half-wave to a segment entry.
struct PeakMeasure {
    static float Of(float x) { return std::fabs(x); }
    static float Add(float total, float part) { return std::max(total, part); }
};

struct EnergyMeasure {
    static float Of(float x) { return x * x; }
    static float Add(float total, float part) { return total + part; }
};

/// Folds the closed half-wave into the open entry; an entry that now holds
/// more than a segment is closed, and the next one cleared for the half-waves
/// to come.
template <class Measure>
void CloseHalfWave(HalfWaveChan* ch, float accumulator, int runLength) {
    HalfWaveEntry& entry = ch->ring[ch->ringPos];
    entry.value = Measure::Add(entry.value, accumulator);
    entry.count += runLength;
    // A half-wave is never split between entries, so an entry can run past its segment: with
    // 72-sample segments, half-waves of 30 close it at 90. The next position holds the oldest
    // entry, which is dropped.
    if (entry.count > ch->segmentLength) {
        ch->ringPos = (ch->ringPos + 1) % kHalfWaveRingLen;
        ch->ring[ch->ringPos] = {};
    }
}

template <class Measure>
void MeasureHalfWaves(HalfWaveChan* ch, const float* x, size_t n) {
    // The open half-wave is carried over from the last call and stored again at the end, so block
    // boundaries do not cut it.
    float accumulator = ch->accumulator;
    int runLength = ch->runLength;
    bool negative = ch->negative;
    for (size_t i = 0; i < n; ++i) {
        const float v = x[i];
        // A zero sample is no change of sign and joins the open half-wave. After a reset the
        // polarity is positive, so a negative first sample closes an empty half-wave, which adds
        // nothing to the ring.
        const bool signChanged = negative ? v > 0.0f : v < 0.0f;
        const bool tooLong = runLength > ch->longest;
        if (signChanged || tooLong) {
            CloseHalfWave<Measure>(ch, accumulator, runLength);
            accumulator = Measure::Of(v);
            runLength = 1;
            negative = negative != signChanged; // a constant input keeps its polarity
        } else {
            accumulator = Measure::Add(accumulator, Measure::Of(v));
            ++runLength;
        }
    }
    ch->accumulator = accumulator;
    ch->runLength = runLength;
    ch->negative = negative;
}

/// What one channel's last four segments and open half-wave hold.
struct Window {
    float peak = 0.0f;
    double sum = 0.0;  ///< summed squares, in energy mode
    int64_t count = 0; ///< samples
};

Window LookBack(const HalfWaveChan* ch) {
    // The open half-wave goes in as both peak and sum, since the mode is not looked at here;
    // LevelDetectorRead uses the one that fits. Its samples count towards the mean but not towards
    // `covered`.
    Window w{ch->accumulator, ch->accumulator, ch->runLength};
    int64_t covered = 0;
    // Goes from the newest entry to older ones until more than the window is covered. With a
    // 288-sample window and entries of 30, 90, 90 and 90, it stops after the fourth, at 300. Each
    // closed entry holds more than a segment, so four of them and the open one are enough to fill
    // the window.
    for (int k = 0; k < kHalfWaveRingLen && covered <= ch->window; ++k) {
        // Adding the ring length keeps the index from going negative: position 1 with k = 3 gives
        // entry 3.
        const HalfWaveEntry& entry = ch->ring[(ch->ringPos - k + kHalfWaveRingLen) % kHalfWaveRingLen];
        w.peak = std::max(w.peak, entry.value);
        w.sum += entry.value;
        w.count += entry.count;
        covered += entry.count;
    }
    return w;
}

void UpdateRange(LevelDetector* det, float level) {
    if (level > det->maxLevel.load(std::memory_order_relaxed)) {
        det->maxLevel.store(level, std::memory_order_relaxed);
    }
    // Silence is left out of the minimum, which would otherwise drop to -144 at every pause.
    const bool audible = level > kLevelFloorDb;
    if (audible && level < det->minLevel.load(std::memory_order_relaxed)) {
        det->minLevel.store(level, std::memory_order_relaxed);
    }
}

} // namespace

HalfWaveChan* HalfWaveChanCreate(int segmentLength) {
    HalfWaveChan* ch = MemNew<HalfWaveChan>();
    if (ch) {
        // A length of at least 1 keeps the window and the longest half-wave above 0 as well.
        ch->segmentLength = std::max(segmentLength, 1);
        ch->window = kHalfWaveWindowSegments * ch->segmentLength;
        ch->longest = kHalfWaveLongestSegments * ch->segmentLength;
    }
    return ch;
}

void HalfWaveChanFree(HalfWaveChan* ch) {
    MemDelete(ch);
}

void HalfWaveChanReset(HalfWaveChan* ch) {
    std::fill(std::begin(ch->ring), std::end(ch->ring), HalfWaveEntry{});
    ch->ringPos = 0;
    ch->accumulator = 0.0f;
    ch->runLength = 0;
    ch->negative = false;
}

void HalfWaveChanProcess(HalfWaveChan* ch, const float* x, size_t n) {
    if (ch->mode == kLevelEnergy) {
        HalfWaveChanProcessEnergy(ch, x, n);
    } else {
        HalfWaveChanProcessPeak(ch, x, n);
    }
}

void HalfWaveChanProcessPeak(HalfWaveChan* ch, const float* x, size_t n) {
    MeasureHalfWaves<PeakMeasure>(ch, x, n);
}

void HalfWaveChanProcessEnergy(HalfWaveChan* ch, const float* x, size_t n) {
    MeasureHalfWaves<EnergyMeasure>(ch, x, n);
}

LevelDetector* LevelDetectorCreate(int numChannels, int segmentLength) {
    if (numChannels < 1 || numChannels > kLevelDetectorMaxChannels) {
        return nullptr;
    }
    LevelDetector* det = MemNew<LevelDetector>();
    if (!det) {
        return nullptr;
    }
    det->numChannels = numChannels;
    for (int c = 0; c < numChannels; ++c) {
        det->channels[c].reset(HalfWaveChanCreate(segmentLength));
        if (!det->channels[c]) {
            LevelDetectorFree(det);
            return nullptr;
        }
    }
    // Only after the loop, because setting the mode writes to every channel.
    LevelDetectorSetMode(det, kLevelEnergy);
    return det;
}

void LevelDetectorFree(LevelDetector* det) {
    MemDelete(det);
}

void LevelDetectorProcess(LevelDetector* det, const float* const* in, size_t n) {
    det->cacheValid = false;
    for (int c = 0; c < det->numChannels; ++c) {
        HalfWaveChanProcess(det->channels[c].get(), in[c], n);
    }
    // Counts n once, not once per channel.
    det->processed.fetch_add(n, std::memory_order_relaxed);
}

float LevelDetectorRead(LevelDetector* det) {
    if (det->cacheValid) {
        return det->cachedLevel;
    }
    Window all;
    for (int c = 0; c < det->numChannels; ++c) {
        const Window w = LookBack(det->channels[c].get());
        all.peak = std::max(all.peak, w.peak);
        all.sum += w.sum;
        all.count += w.count;
    }
    double level = kLevelFloorDb;
    if (det->mode == kLevelEnergy) {
        // Pooling divides by the samples of all channels, so a silent channel lowers the level:
        // mean squares of 0.5 and 0 over equal counts give 0.25, about -6 dB instead of -3.
        const double meanSquare = all.count > 0 ? all.sum / static_cast<double>(all.count) : 0.0;
        if (meanSquare > 0.0) {
            level = 10.0 * std::log10(meanSquare);
        }
    } else if (all.peak > 0.0f) {
        level = 20.0 * std::log10(static_cast<double>(all.peak));
    }
    det->cachedLevel = std::max(static_cast<float>(level), kLevelFloorDb);
    det->cacheValid = true;
    // Only a newly computed level gets here, so repeated reads of a cached one do not refill a
    // range that was just taken.
    UpdateRange(det, det->cachedLevel);
    return det->cachedLevel;
}

void LevelDetectorSetMode(LevelDetector* det, LevelDetectorMode mode) {
    // Processing goes by the channel's mode and reading by the detector's. Setting one alone would
    // make summed squares read as peaks, or the reverse.
    det->mode = mode;
    for (int c = 0; c < det->numChannels; ++c) {
        det->channels[c]->mode = mode;
    }
}

void LevelDetectorReset(LevelDetector* det) {
    for (int c = 0; c < det->numChannels; ++c) {
        HalfWaveChanReset(det->channels[c].get());
    }
    det->cachedLevel = kLevelFloorDb;
    det->cacheValid = false;
    det->maxLevel.store(kLevelFloorDb, std::memory_order_relaxed);
    det->minLevel.store(0.0f, std::memory_order_relaxed);
    det->processed.store(0, std::memory_order_relaxed);
}

float LevelDetectorTakeMax(LevelDetector* det) {
    // Exchanging reads and resets in one step, so a level stored by the audio thread cannot be
    // wiped between the two.
    return det->maxLevel.exchange(kLevelFloorDb, std::memory_order_relaxed);
}

float LevelDetectorTakeMin(LevelDetector* det) {
    return det->minLevel.exchange(0.0f, std::memory_order_relaxed);
}

bool LevelDetectorTakeFresh(LevelDetector* det) {
    // Tells the reader whether samples were measured since the last take; without any, the maximum
    // and minimum may just be their reset values.
    return det->processed.exchange(0, std::memory_order_relaxed) != 0;
}
