#include "stages/crackle/CrackleRemover.h"

#include "stages/crackle/SmoothingFilters.h"
#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace {

constexpr float kLargestEnergy = std::numeric_limits<float>::max() / 4;

/// The onset detector's parameters with the on level replaced.
void ApplyOnsetLevel(CrackleChan* ch, float onDb) {
    OnsetDetectorParams params = kOnsetDetectorDefaults;
    params.onDb = onDb;
    OnsetDetectorSetParams(ch->onset.detector.get(), params);
}

/// The detector's gain rises 12 dB per octave of sample rate and is 1 at 44100 Hz.
float DetectorGain(float sampleRate) {
    const float ratio = sampleRate / 44100.0f;
    const double octaves = std::log(static_cast<double>(ratio)) / std::log(2.0);
    const float exponent = 12.0f * static_cast<float>(octaves) / 20.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

/// The events of one chunk. They are gathered in the loop and pushed after it:
/// all of them carry the same time, and no call interrupts the loop. A sample
/// gives at most an onset and a region start.
struct ChunkEvents {
    struct Entry {
        int kind;
        float fastEnergy; ///< for a region start
    };
    Entry entries[2 * kCrackleChunk];
    int count = 0;

    void Add(int kind, float fastEnergy) { entries[count++] = {kind, fastEnergy}; }

    void PushTo(EventFifo* events, int channel) const {
        for (int k = 0; events && k < count; ++k) {
            const Entry& e = entries[k];
            const bool regionStart = e.kind == kEventCrackleStart;
            const float value =
                regionStart ? static_cast<float>(20.0 * std::log10(static_cast<double>(e.fastEnergy))) : 0.0f;
            EventFifoPush(events, channel, e.kind, value);
        }
    }
};

/// Counts down the open onset window; a reached onset opens a new one.
void StepOnset(CrackleChan::OnsetPath::Window& window, uint64_t samplePosition, ChunkEvents& events) {
    const bool onsetReached = window.pending && samplePosition >= window.position;
    if (onsetReached) {
        window.active = 1;
        window.pending = false;
        window.samplesLeft = window.length;
        events.Add(kEventOnset, 0.0f);
    }
    if (window.active && --window.samplesLeft <= 0) {
        window.active = 0; // the onset sample itself was the first of the window
    }
}

/// Starts or ends a crackle region as the fast energy crosses the slow one.
void StepRegion(CrackleChan::Detector& det, CrackleChan::Blend& blend, bool protectOnsets,
                ChunkEvents& events) {
    const float threshold = det.slowEnergy * det.thresholdRatio;
    if (det.inRegion && det.fastEnergy < threshold) {
        det.inRegion = 0;
        if (det.suppressed) {
            det.suppressed = 0;
        } else if (blend.state == kCrackleGainRampUpInRegion) {
            blend.state = kCrackleGainRampUpAfterRegion;
        } else if (blend.state == kCrackleGainHoldInRegion) {
            blend.state = kCrackleGainHoldAfterRegion;
            blend.counter = blend.hold + blend.ramp;
        }
    } else if (!det.inRegion && det.fastEnergy > threshold) {
        det.inRegion = 1;
        events.Add(kEventCrackleStart, det.fastEnergy);
        if (protectOnsets) {
            det.suppressed = 1;
        } else {
            blend.state = kCrackleGainRampUpInRegion;
            blend.regionLength = 0;
            blend.counter = blend.ramp;
            blend.slope = static_cast<float>((1.0 - static_cast<double>(blend.gain)) / blend.ramp);
        }
    }
}

/// Moves the blend gain one sample along its ramps and holds.
void StepBlend(CrackleChan::Blend& blend) {
    switch (blend.state) {
    case kCrackleGainRampUpInRegion:
        blend.gain += blend.slope;
        ++blend.regionLength;
        if (--blend.counter <= 0) {
            blend.state = kCrackleGainHoldInRegion;
        }
        break;
    case kCrackleGainRampUpAfterRegion:
        blend.gain += blend.slope;
        if (--blend.counter <= 0) {
            blend.counter = blend.hold + blend.regionLength;
            blend.state = kCrackleGainHoldAfterRegion;
        }
        break;
    case kCrackleGainHoldInRegion:
        ++blend.regionLength;
        break;
    case kCrackleGainHoldAfterRegion:
        if (--blend.counter <= 0) {
            blend.state = kCrackleGainRampDown;
            blend.counter = blend.ramp;
            blend.slope = -(blend.gain / static_cast<float>(blend.ramp));
        }
        break;
    case kCrackleGainRampDown:
        blend.gain += blend.slope;
        if (--blend.counter <= 0) {
            blend.state = kCrackleGainIdle;
        }
        break;
    default:
        break;
    }
}

} // namespace

bool CrackleChanInit(CrackleChan* ch, float sampleRate) {
    *ch = CrackleChan{};
    const bool rateSupported =
        sampleRate >= kCrackleMinRateHz && sampleRate <= kCrackleMaxRateHz; // false for NaN
    if (!rateSupported) {
        return false;
    }
    ch->sampleRate = sampleRate;

    CrackleChan::OnsetPath& onset = ch->onset;
    onset.detector.reset(OnsetDetectorCreate(sampleRate));
    if (!onset.detector) {
        return false;
    }
    OnsetDetectorSetCallback(onset.detector.get(), CrackleChanOnOnset, ch);

    CrackleChan::SmoothingPath& smoothing = ch->smoothing;
    const std::span<const float> taps = SmoothingFilterCoeffs(RateIndex10(sampleRate));
    smoothing.taps = static_cast<int>(taps.size());
    smoothing.fir.reset(FirFilterCreate(smoothing.taps - 1, taps.data()));

    ch->smoothChunk = MemArray<float>(kCrackleChunk);
    ch->onsetChunk = MemArray<float>(kCrackleChunk);
    ch->blendChunk = MemArray<float>(kCrackleChunk);

    CrackleChan::Blend& blend = ch->blend;
    blend.ramp = SamplesRound(sampleRate, kCrackleRampMs);
    blend.hold = SamplesRound(sampleRate, kCrackleHoldMs);
    ch->lookAhead = SamplesRound(sampleRate, kCrackleLookAheadMs);
    ch->outputDelay = std::max(blend.ramp + blend.hold + ch->lookAhead, smoothing.taps / 2);
    ch->detectionDelay = ch->outputDelay - blend.ramp - blend.hold;
    smoothing.delayA = ch->outputDelay - smoothing.taps / 2;
    onset.delayB = ch->detectionDelay - ch->lookAhead;

    ch->ring = MemArray<float>(static_cast<size_t>(NextPow2(ch->outputDelay + 1)));
    ch->mask = static_cast<int>(ch->ring.size()) - 1;
    smoothing.delay.reset(DelayLineCreate(smoothing.delayA, static_cast<float>(smoothing.delayA)));
    onset.delay.reset(DelayLineCreate(onset.delayB, static_cast<float>(onset.delayB)));

    CrackleChan::Detector& det = ch->detector;
    det.fastCoef = static_cast<float>(OnePoleCoef(sampleRate, kCrackleFastEnergyHz));
    det.slowCoef = det.fastCoef;
    det.finalSlowCoef = static_cast<float>(OnePoleCoef(sampleRate, kCrackleSlowEnergyHz));
    CrackleChanSetThresh(ch, kCrackleDefaultThreshDb);
    ch->onsetBypass = 0;
    onset.window.length = SamplesRound(sampleRate, kCrackleOnsetWindowMs);
    BiquadLowpass(&onset.lowpass, sampleRate, kCrackleOnsetLowpassHz, 1.0f);
    const float g = DetectorGain(sampleRate);
    det.t0 = g;
    det.t1 = -2.0f * g;
    det.t2 = g;

    return smoothing.fir && ch->smoothChunk && ch->onsetChunk && ch->blendChunk && ch->ring &&
           smoothing.delay && onset.delay;
}

CrackleChan* CrackleChanCreate(float sampleRate) {
    CrackleChan* ch = MemNew<CrackleChan>();
    if (ch && !CrackleChanInit(ch, sampleRate)) {
        CrackleChanFree(ch);
        return nullptr;
    }
    return ch;
}

bool CrackleRemoverInit(CrackleRemover* cr, float sampleRate, int numChannels) {
    *cr = CrackleRemover{};
    cr->numChannels = std::clamp(numChannels, 0, kCrackleMaxChannels);
    cr->sampleRate = sampleRate;
    for (int c = 0; c < cr->numChannels; ++c) {
        cr->channels[c] = CrackleChanCreate(sampleRate);
        if (!cr->channels[c]) {
            CrackleRemoverFreeChannels(cr);
            return false;
        }
    }
    return true;
}

CrackleRemover* CrackleRemoverCreate(float sampleRate, int numChannels) {
    if (numChannels > kCrackleMaxChannels) {
        return nullptr;
    }
    CrackleRemover* cr = MemNew<CrackleRemover>();
    if (cr && !CrackleRemoverInit(cr, sampleRate, numChannels)) {
        MemDelete(cr);
        return nullptr;
    }
    return cr;
}

void CrackleChanProcess(CrackleChan* ch, const float* in, float* out, float* removed, size_t n) {
    float* const smooth = ch->smoothChunk.data();
    float* const onsetPath = ch->onsetChunk.data();
    float* const blendGain = ch->blendChunk.data();

    DelayLineProcess(ch->smoothing.delay.get(), in, smooth, n);
    // The onset path runs ahead of the loop below, so that an onset can be
    // reported for a sample that the loop has not reached yet. Its delay is 0
    // at every supported rate, and a delay of 0 is the input itself.
    const float* onsetInput = in;
    if (ch->onset.delayB > 0) {
        DelayLineProcess(ch->onset.delay.get(), in, onsetPath, n);
        onsetInput = onsetPath;
    }
    OnsetDetectorProcessFiltered(ch->onset.detector.get(), onsetInput, n, ch->onset.lowpass,
                                 ch->onset.lowpassState);

    // The state lives in locals for the loop, where stores to the sample
    // buffers cannot alias it.
    ChunkEvents events;
    CrackleChan::Detector det = ch->detector;
    CrackleChan::Blend blend = ch->blend;
    CrackleChan::OnsetPath::Window window = ch->onset.window;
    float* const ring = ch->ring.data();
    const int mask = ch->mask;
    int w = ch->writeIndex;
    size_t blendBegin = n; // the samples [blendBegin, blendEnd) hear the smoothed signal
    size_t blendEnd = 0;
    for (size_t i = 0; i < n; ++i) {
        ring[w] = in[i];
        const float d = ring[(w + ch->detectionDelay) & mask];
        const float e = det.t0 * d + det.t1 * det.x1 + det.t2 * det.x2;
        det.x2 = det.x1;
        det.x1 = d;
        // Limited well below the float range: an overflowing square would
        // leave energies that never decay again.
        const float e2 = std::min(e * e, kLargestEnergy);
        det.fastEnergy = (1.0f - det.fastCoef) * e2 + det.fastCoef * det.fastEnergy;
        det.slowEnergy = (1.0f - det.slowCoef) * e2 + det.slowCoef * det.slowEnergy;

        StepOnset(window, ch->samplesProcessed + i, events);
        StepRegion(det, blend, ch->onsetBypass && window.active, events);
        const float v = ring[(w + ch->outputDelay) & mask];
        StepBlend(blend);

        // Idle, the blend gain is zero up to the rounding of the ramp down, and
        // the output is the delayed input; only other samples hear the blend.
        out[i] = v;
        blendGain[i] = blend.gain;
        if (blend.state != kCrackleGainIdle) {
            blendBegin = std::min(blendBegin, i);
            blendEnd = i + 1;
        }
        w = (w - 1) & mask;
    }
    ch->detector = det;
    ch->blend = blend;
    ch->onset.window = window;
    ch->writeIndex = w;
    events.PushTo(ch->events, ch->channel);
    ch->samplesProcessed += n;

    // The filter's history advances over the whole chunk, but its output is
    // formed only where it is blended in.
    blendBegin = std::min(blendBegin, blendEnd);
    FirFilter* const fir = ch->smoothing.fir.get();
    FirFilterSkip(fir, smooth, blendBegin);
    FirFilterProcess(fir, smooth + blendBegin, smooth + blendBegin, blendEnd - blendBegin);
    FirFilterSkip(fir, smooth + blendEnd, n - blendEnd);
    if (removed) {
        BufferZero(removed, blendBegin);
        BufferZero(removed + blendEnd, n - blendEnd);
    }
    for (size_t i = blendBegin; i < blendEnd; ++i) {
        const float v = out[i];
        const float g = blendGain[i];
        out[i] = g * smooth[i] + (1.0f - g) * v;
        if (removed) {
            removed[i] = v - out[i];
        }
    }
}

void CrackleChanProcessBlock(CrackleChan* ch, const float* in, float* out, float* removed, size_t n) {
    while (n > 0) {
        const size_t chunk = std::min(n, static_cast<size_t>(kCrackleChunk));
        CrackleChanProcess(ch, in, out, removed, chunk);
        // Until the slow energy takes its own coefficient, both energies are
        // equal and no region can start: this is the stage's start-up.
        if (ch->detector.countedSamples < static_cast<uint64_t>(kCrackleChunk)) {
            ch->detector.countedSamples += chunk;
        } else {
            ch->detector.slowCoef = ch->detector.finalSlowCoef;
        }
        in += chunk;
        out += chunk;
        if (removed) {
            removed += chunk;
        }
        n -= chunk;
    }
}

void CrackleRemoverProcess(CrackleRemover* cr, const float* const* in, float* const* out,
                           float* const* removed, size_t n) {
    for (int c = 0; c < cr->numChannels; ++c) {
        CrackleChanProcessBlock(cr->channels[c], in[c], out[c], removed ? removed[c] : nullptr, n);
    }
}

void CrackleChanReset(CrackleChan* ch) {
    CrackleChan::Detector& det = ch->detector;
    det.fastEnergy = 0.0f;
    det.slowEnergy = 0.0f;
    det.inRegion = 0;
    det.suppressed = 0;
    det.x1 = 0.0f;
    det.x2 = 0.0f;
    det.slowCoef = det.fastCoef;
    det.countedSamples = 0;
    ch->blend.state = kCrackleGainIdle;
    ch->blend.gain = 0.0f;
    ch->onset.window.active = 0;
    ch->onset.window.samplesLeft = 0;
    ch->onset.lowpassState = {};
    ch->ring.clear();
    ch->writeIndex = 0;
    FirFilterReset(ch->smoothing.fir.get());
    DelayLineClear(ch->smoothing.delay.get());
    DelayLineClear(ch->onset.delay.get());
}

void CrackleRemoverReset(CrackleRemover* cr) {
    for (int c = 0; c < cr->numChannels; ++c) {
        CrackleChanReset(cr->channels[c]);
    }
}

void CrackleChanSetThresh(CrackleChan* ch, float dB) {
    ch->detector.thresholdRatio = static_cast<float>(DbToLin(static_cast<double>(dB)));
    ch->thresholdDb = dB;
}

void CrackleRemoverSetThresh(CrackleRemover* cr, float dB) {
    for (int c = 0; c < cr->numChannels; ++c) {
        CrackleChanSetThresh(cr->channels[c], dB);
    }
}

void CrackleChanSetOnsetThresh(CrackleChan* ch, float dB) {
    ApplyOnsetLevel(ch, dB);
}

void CrackleRemoverSetOnsetThresh(CrackleRemover* cr, float dB) {
    for (int c = 0; c < cr->numChannels; ++c) {
        CrackleChanSetOnsetThresh(cr->channels[c], dB);
    }
}

void CrackleChanSetOnsetBypass(CrackleChan* ch, int on) {
    ch->onsetBypass = on;
}

void CrackleRemoverSetOnsetBypass(CrackleRemover* cr, int on) {
    for (int c = 0; c < cr->numChannels; ++c) {
        CrackleChanSetOnsetBypass(cr->channels[c], on);
    }
}

void CrackleChanSetEventFifo(CrackleChan* ch, EventFifo* events, int channel) {
    // A channel the set does not have would be written out of bounds: report nothing instead.
    const bool channelExists = events && channel >= 0 && channel < events->numChannels;
    ch->events = channelExists ? events : nullptr;
    ch->channel = channel;
}

void CrackleRemoverSetEventFifo(CrackleRemover* cr, EventFifo* events) {
    cr->events = events;
    for (int c = 0; c < cr->numChannels; ++c) {
        CrackleChanSetEventFifo(cr->channels[c], events, c);
    }
}

int CrackleChanGetLatency(const CrackleChan* ch) {
    return ch->outputDelay;
}

int CrackleRemoverGetLatency(const CrackleRemover* cr) {
    return cr->numChannels > 0 ? CrackleChanGetLatency(cr->channels[0]) : 0;
}

void CrackleChanOnOnset(void* user, uint64_t position) {
    auto* ch = static_cast<CrackleChan*>(user);
    ch->onset.window.position = position;
    ch->onset.window.pending = true; // a second onset in the same chunk replaces the first
}

void CrackleChanDestroy(CrackleChan* ch) {
    if (ch) {
        *ch = CrackleChan{};
    }
}

void CrackleChanFree(CrackleChan* ch) {
    MemDelete(ch);
}

void CrackleRemoverFreeChannels(CrackleRemover* cr) {
    for (CrackleChan*& ch : cr->channels) {
        CrackleChanFree(ch);
        ch = nullptr;
    }
}

void CrackleRemoverFree(CrackleRemover* cr) {
    if (cr) {
        CrackleRemoverFreeChannels(cr);
        MemDelete(cr);
    }
}
