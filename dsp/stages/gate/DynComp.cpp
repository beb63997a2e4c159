/*
 * Turns a detector level into a gain that is recomputed once per detection period and ramped in
 * between. Run splits a block where a period ends; there it reads the detector, gets the smoothed
 * gain from DynCompUpdateGain, retargets both ramps and counts events, then applies the ramps. The
 * setters change only the curve or the coefficients, which the next update picks up. Nothing here
 * feeds the detector, so a caller runs LevelDetectorProcess on the samples before applying the
 * gain to them. DynCompInit must succeed before a reset, an update or an apply.
 */
#include "stages/gate/DynComp.h"

#include "support/DspMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the distance to the target that is left after one update. With 72-sample periods at
// 48 kHz (1.5 ms) and a time of 20 ms, the exponent is 0.075 and 0.15^0.075 is about 0.867. Sample
// rate and period must already be set.
float Coefficient(const DynComp* dc, float ms) {
    // Without this case the exponent would be infinite and the coefficient 0: the gain would jump
    // to its target instead of holding.
    if (ms == 0.0f) {
        return 1.0f;
    }
    const double periodsPerTime =
        static_cast<double>(dc->detectionPeriod) * 1000.0 / (static_cast<double>(ms) * dc->sampleRate);
    return static_cast<float>(std::pow(1.0 - static_cast<double>(dc->ballistics.smoothing), periodsPerTime));
}

// Both comparisons run on each call, because the first gain after a read-out may have to set both
// ends: 0.5 replaces the 1 and the 1e-10.
void WidenRange(DynComp::GainRange& range, float g) {
    if (g < range.smallest.load(std::memory_order_relaxed)) {
        range.smallest.store(g, std::memory_order_relaxed);
    }
    if (g > range.largest.load(std::memory_order_relaxed)) {
        range.largest.store(g, std::memory_order_relaxed);
    }
}

/// Counts an update towards the next event pair, and sends the pair when it is due.
void CountEvents(DynComp* dc, float level) {
    DynComp::GateEvents& ev = dc->events;
    // Without a fifo nothing is gathered, so a fifo set later starts with a full count of updates.
    if (!ev.fifo) {
        return;
    }
    ev.minGain = std::min(ev.minGain, dc->smoothedGain);
    ev.maxLevel = std::max(ev.maxLevel, level);
    if (++ev.updates < ev.every) {
        return;
    }
    EventFifoPush(ev.fifo, 0, kEventLevel, ev.maxLevel);
    EventFifoPush(ev.fifo, 0, kEventGateGain, static_cast<float>(LinToDb(ev.minGain)));
    // Moves on by the time the pair spans: 4 updates of 72 samples make 288.
    EventFifoAdvance(ev.fifo, static_cast<uint64_t>(ev.every) * static_cast<uint64_t>(dc->detectionPeriod));
    ev.updates = 0;
    ev.minGain = kDynNoEventGain;
    ev.maxLevel = kDynNoEventLevelDb;
}

/// The body of both apply forms: the main outputs get the gain, the monitor
/// outputs (when given) 1 - gain.
void Run(DynComp* dc, const float* const* in, float* const* out, float* const* monitor, size_t n) {
    const int channels = dc->numChannels;
    const float* src[kLevelDetectorMaxChannels];
    float* dst[kLevelDetectorMaxChannels];
    float* mon[kLevelDetectorMaxChannels];
    for (int c = 0; c < channels; ++c) {
        src[c] = in[c];
        dst[c] = out[c];
        mon[c] = monitor ? monitor[c] : nullptr;
    }
    while (n > 0) {
        // With 72-sample periods, a countdown of 72 and n = 100, the first pass updates and
        // applies 72 samples, the second applies 28 and leaves 44. After a reset the countdown is
        // 0, so the first pass updates and applies no samples.
        const size_t sub = static_cast<size_t>(std::min<uint64_t>(n, dc->countdown));
        dc->countdown -= sub;
        if (dc->countdown == 0) {
            dc->countdown = static_cast<uint64_t>(dc->detectionPeriod);
            const float level = LevelDetectorRead(dc->detector);
            dc->lastLevel = level;
            DynCompUpdateGain(dc, level);
            // A smoothed gain above 1 gives a negative monitor gain, such as -0.25 for 1.25, and
            // the two still add up to 1.
            RampGainSetTarget(dc->monitorGain.get(), 1.0f - dc->smoothedGain, true);
            CountEvents(dc, level);
        }
        if (monitor) {
            RampGainProcess(dc->monitorGain.get(), src, mon,
                            sub); // before a main output in place overwrites src
        }
        RampGainProcess(dc->outputGain.get(), src, dst, sub);
        for (int c = 0; c < channels; ++c) {
            src[c] += sub;
            dst[c] += sub;
            mon[c] = monitor ? mon[c] + sub : nullptr;
        }
        dc->range.applied.fetch_add(sub, std::memory_order_relaxed);
        n -= sub;
    }
}

} // namespace

bool DynCompInit(DynComp* dc, float sampleRate, int numChannels, float periodMs, LevelDetector* detector) {
    // Run keeps its channel pointers in arrays of this size, so a larger count must not get
    // through.
    if (numChannels < 1 || numChannels > kLevelDetectorMaxChannels) {
        return false;
    }
    dc->sampleRate = sampleRate;
    dc->numChannels = numChannels;
    // A period of 0 would reload the countdown with 0, and the loop in Run would never advance.
    dc->detectionPeriod = std::max(SamplesTrunc(std::trunc(sampleRate), periodMs), 1);
    dc->outputGain.reset(RampGainCreate(numChannels));
    dc->monitorGain.reset(RampGainCreate(numChannels));
    if (detector) {
        dc->detector = detector;
    } else {
        dc->ownedDetector.reset(LevelDetectorCreate(numChannels, dc->detectionPeriod));
        dc->detector = dc->ownedDetector.get();
    }
    if (!dc->outputGain || !dc->monitorGain || !dc->detector) {
        return false;
    }
    RampGainSetRampLen(dc->outputGain.get(), static_cast<uint64_t>(dc->detectionPeriod));
    RampGainSetRampLen(dc->monitorGain.get(), static_cast<uint64_t>(dc->detectionPeriod));
    dc->events.every = kDynEventsEvery;
    // The coefficients depend on the period and sample rate stored above, so they are worked out
    // only now.
    DynCompSetAttack(dc, dc->settings.attackMs);
    DynCompSetRelease(dc, dc->settings.releaseMs);
    DynCompRebuildCurve(dc);
    DynCompReset(dc);
    return true;
}

DynComp* DynCompCreate(float sampleRate, int numChannels, float periodMs, LevelDetector* detector) {
    DynComp* dc = MemNew<DynComp>();
    if (dc && !DynCompInit(dc, sampleRate, numChannels, periodMs, detector)) {
        DynCompFree(dc);
        return nullptr;
    }
    return dc;
}

void DynCompFree(DynComp* dc) {
    MemDelete(dc);
}

// Settings, curve and coefficients stay. A shared detector is cleared too, for everyone who reads
// it.
void DynCompReset(DynComp* dc) {
    LevelDetectorReset(dc->detector);
    dc->range.smallest.store(kDynSmallestGainReset, std::memory_order_relaxed);
    dc->range.largest.store(kDynLargestGainReset, std::memory_order_relaxed);
    dc->range.applied.store(0, std::memory_order_relaxed);
    dc->events.updates = 0;
    dc->events.minGain = kDynNoEventGain;
    dc->events.maxLevel = kDynNoEventLevelDb;
    dc->countdown = 0;
    dc->lastLevel = kLevelFloorDb;
    dc->lastChange = 0.0f;
    dc->targetGain = 1.0f;
    dc->smoothedGain = 1.0f;
    RampGainSetGain(dc->outputGain.get(), 1.0f);
    RampGainSetGain(dc->monitorGain.get(), 0.0f); // nothing is removed at unity gain
}

void DynCompSetThreshold(DynComp* dc, float dB) {
    dc->settings.thresholdDb = dB;
    DynCompRebuildCurve(dc);
}

void DynCompSetRatio(DynComp* dc, float ratio) {
    dc->settings.ratio = ratio;
    DynCompRebuildCurve(dc);
}

void DynCompSetGain(DynComp* dc, float dB) {
    dc->settings.gainDb = dB;
    DynCompRebuildCurve(dc);
}

void DynCompSetKnee(DynComp* dc, float dB) {
    dc->settings.kneeDb = dB;
    DynCompRebuildCurve(dc);
}

void DynCompRebuildCurve(DynComp* dc) {
    const DynComp::Settings& s = dc->settings;
    dc->curve = DynCurveBuild(s.thresholdDb, s.ratio, s.gainDb, s.kneeDb);
}

void DynCompSetAttack(DynComp* dc, float ms) {
    dc->settings.attackMs = ms;
    dc->ballistics.attackCoef = Coefficient(dc, ms);
}

void DynCompSetRelease(DynComp* dc, float ms) {
    dc->settings.releaseMs = ms;
    dc->ballistics.releaseCoef = Coefficient(dc, ms);
}

void DynCompUpdateGain(DynComp* dc, float levelDb) {
    const double change = DynCurveEval(dc->curve, levelDb) - static_cast<double>(levelDb);
    // The floor keeps the target a little above zero, about 6.3e-8, however steeply the curve
    // falls.
    dc->lastChange = std::max(static_cast<float>(change), kDynChangeFloorDb);
    dc->targetGain = static_cast<float>(DbToLin(dc->lastChange));

    const bool rising = dc->targetGain > dc->smoothedGain;
    const bool compressor = dc->settings.ratio > 1.0f;
    // Attack applies to a rising gain at ratios up to 1 and to a falling gain above 1; the other
    // two cases take the release.
    const float coef = rising != compressor ? dc->ballistics.attackCoef : dc->ballistics.releaseCoef;
    dc->smoothedGain = dc->targetGain - (dc->targetGain - dc->smoothedGain) * coef;

    // Dividing by the normaliser takes the gain offset out of the read-out: with an offset of 6
    // dB, a level above the knee settles at a gain of 1.995, which is recorded as 1, or 0 dB.
    WidenRange(dc->range, static_cast<float>(dc->smoothedGain / dc->curve.normaliser));
    RampGainSetTarget(dc->outputGain.get(), dc->smoothedGain, true);
}

size_t DynCompNextChunk(const DynComp* dc, size_t remaining) {
    // A countdown of 0 means that the update comes before the next sample, so a whole period can
    // follow it.
    const uint64_t untilUpdate = dc->countdown ? dc->countdown : static_cast<uint64_t>(dc->detectionPeriod);
    return static_cast<size_t>(std::min<uint64_t>(remaining, untilUpdate));
}

void DynCompApply(DynComp* dc, float* const* io, size_t n) {
    Run(dc, io, io, nullptr, n);
}

void DynCompApplyWithEvents(DynComp* dc, const float* const* in, float* const* out, size_t n) {
    // `out` must hold twice numChannels pointers, as the monitor outputs follow the main ones.
    // Events depend only on the fifo, so DynCompApply sends them too when one is set.
    Run(dc, in, out, out + dc->numChannels, n);
}

bool DynCompTakeGainRange(DynComp* dc, float* smallestDb, float* largestDb) {
    const bool fresh = dc->range.applied.exchange(0, std::memory_order_relaxed) != 0;
    const float smallest = dc->range.smallest.exchange(kDynSmallestGainReset, std::memory_order_relaxed);
    const float largest = dc->range.largest.exchange(kDynLargestGainReset, std::memory_order_relaxed);
    if (fresh) {
        *smallestDb = static_cast<float>(LinToDb(smallest));
        *largestDb = static_cast<float>(LinToDb(largest));
    }
    return fresh;
}

void DynCompSetEventFifo(DynComp* dc, EventFifo* fifo) {
    dc->events.fifo = fifo;
}
