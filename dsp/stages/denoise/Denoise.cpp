#include "stages/denoise/Denoise.h"

#include "blocks/Biquad.h"
#include "blocks/WindowShapes.h"
#include "stages/denoise/SmoothSpectrum.h"
#include "support/Buffers.h"
#include "support/DspMath.h"
#include "support/OvLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

constexpr const char* kLogTag = "Denoise";

/// Block length by `RateIndex11`.
constexpr size_t kBlockLengths[11] = {128, 128, 256, 256, 512, 512, 512, 1024, 1024, 2048, 2048};
constexpr size_t kHopsPerBlock = 4;
constexpr size_t kFftPerBlock = 4;

constexpr float kDcBlockerHz = 10.0f;
constexpr float kHeldEnergyDecayHz = 10.0f;
constexpr float kLowestBandHz = 20.0f;
constexpr float kBandRatio = 1000.0f; ///< highest band over lowest: 20 kHz / 20 Hz
constexpr double kLowestFloorHz = 20.0;
constexpr double kFloorRatio = 1000.0;
constexpr float kFloorSmoothingOctaves = 0.5f;
constexpr float kDefaultLearnSeconds = 0.5f;
/// Band parameter values at creation, by `DenoiseBandKind`: amount and threshold in dB, times in ms.
constexpr float kDefaults[kDenoiseBandKinds] = {24.0f, 9.0f, 10.0f, 100.0f};

/// A hop must hold a sample above this (one float epsilon) to start learning.
constexpr float kLearnTriggerLevel = 1.192092896e-7f;
/// Energies are kept at least this large, so that their ratios stay finite.
constexpr float kMinEnergy = 1e-16f;
/// 9 dB of power: a rise or fall this sudden is followed at once.
constexpr float kTransientRatio = 7.943282f;
/// Four Hann windows a quarter block apart add up to 2.
constexpr float kOverlapGain = 0.5f;

// The gain curves: 101 entries 1/100 apart, read at 101 entries per unit of the ratio.
constexpr int kKneeEntries = 101;
constexpr int kKneeCount = 3;

using KneeEntries = std::array<UniformEntry, kKneeEntries>;

/// The gain over the ratio r of noise to power, by `DenoiseKnee`.
double SoftKnee(double r) {
    return 1.0 - std::sqrt(r);
}
double MediumKnee(double r) {
    return 1.0 - r;
}
double HardKnee(double r) {
    return std::sqrt(1.0 - r);
}

KneeEntries MakeKneeEntries(double (*shape)(double)) {
    KneeEntries entries{};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<float>(shape(static_cast<double>(i) / 100.0));
    }
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        entries[i].slope = entries[i + 1].value - entries[i].value;
    }
    return entries;
}

const KneeEntries kKneeSoft = MakeKneeEntries(SoftKnee);
const KneeEntries kKneeMedium = MakeKneeEntries(MediumKnee);
const KneeEntries kKneeHard = MakeKneeEntries(HardKnee);
const KneeTable kKneeTables[kKneeCount] = {
    {0.0f, 1.0f, kKneeEntries, static_cast<float>(kKneeEntries), kKneeSoft.data()},
    {0.0f, 1.0f, kKneeEntries, static_cast<float>(kKneeEntries), kKneeMedium.data()},
    {0.0f, 1.0f, kKneeEntries, static_cast<float>(kKneeEntries), kKneeHard.data()},
};

// ---- band parameters

/// A power multiplier for the noise, at least 1.
float ThresholdRatioFromDb(float dB) {
    return std::max(std::pow(10.0f, dB / 10.0f), 1.0f);
}

/// The smallest gain, at most 1.
float AmountGainFromDb(float dB) {
    return std::min(std::pow(10.0f, -dB / 20.0f), 1.0f);
}

/// The share of the way to its target that a gain covers in one frame: the
/// frame period over the time constant, at most 1.
float SmoothingCoefFromMs(float ms, float frameRate) {
    return SmoothingCoef(frameRate, ms / 1000.0f);
}

float BandValue(int kind, float x, float frameRate) {
    switch (kind) {
    case kDenoiseAmount:
        return AmountGainFromDb(x);
    case kDenoiseThresh:
        return ThresholdRatioFromDb(x);
    default:
        return SmoothingCoefFromMs(x, frameRate);
    }
}

void BandParamSetValue(BandParam* p, float value) {
    p->value = value;
    p->dirty = true;
}

void BandParamSetScale(BandParam* p, int band, float scale) {
    if (band >= 0 && band < kDenoiseBands) {
        p->scales[band] = scale;
        p->dirty = true;
    }
}

/// Band values at the centre bins, linear between them, constant beyond the
/// first and the last.
void BandParamUpdateCurve(BandParam* p, int kind, const Denoise* d) {
    for (int k = 0; k < kDenoiseBands; ++k) {
        p->bandValues[k] = BandValue(kind, p->scales[k] * p->value, d->frameRate);
    }
    const size_t bins = d->bins;
    const auto clampBin = [bins](int bin) { return std::min(static_cast<size_t>(std::max(bin, 0)), bins); };
    const float* v = p->bandValues;
    float* curve = p->curve.data();
    for (size_t j = 0; j < clampBin(d->bandBins[0]); ++j) {
        curve[j] = v[0];
    }
    for (int k = 0; k + 1 < kDenoiseBands; ++k) {
        const int lo = d->bandBins[k];
        const int hi = d->bandBins[k + 1];
        for (size_t j = clampBin(lo); j < clampBin(hi); ++j) {
            const float along = static_cast<float>(static_cast<int>(j) - lo);
            curve[j] = v[k] + (v[k + 1] - v[k]) * along / static_cast<float>(hi - lo);
        }
    }
    for (size_t j = clampBin(d->bandBins[kDenoiseBands - 1]); j < bins; ++j) {
        curve[j] = v[kDenoiseBands - 1];
    }
    p->dirty = false;
}

void DenoiseUpdateCurves(Denoise* d) {
    for (int kind = 0; kind < kDenoiseBandKinds; ++kind) {
        if (d->bands[kind].dirty) {
            BandParamUpdateCurve(&d->bands[kind], kind, d);
        }
    }
}

/// Centre bins of the bands, 20 Hz to 20 kHz.
void DenoiseSetBandEdges(Denoise* d) {
    const float n = static_cast<float>(d->fftSize);
    for (int k = 0; k < kDenoiseBands; ++k) {
        const float hz = kLowestBandHz * std::pow(kBandRatio, static_cast<float>(k) / 10.0f);
        d->bandBins[k] = RoundToInt(n * hz / d->sampleRate);
    }
}

// ---- noise profile and floors

/// 20 Hz to 20 kHz in equal ratios, by repeated multiplication.
void DenoiseSetFloorFreqs(DenoiseChannel* c) {
    const double step = std::pow(kFloorRatio, 1.0 / (kDenoiseFloorPoints - 1));
    double hz = kLowestFloorHz;
    for (Breakpoint& point : c->floorCurve) {
        point.x = static_cast<float>(hz);
        hz *= step;
    }
}

void DenoisePublishProfile(Denoise* d) {
    const float s2 = d->specScale * d->specScale;
    for (int ch = 0; ch < d->numChannels; ++ch) {
        SpectDataWriteScaled(d->noiseSpectrum.get(), d->channels[ch].profile.data(), ch, true, s2);
    }
}

/// Each bin's noise power from the floor points, interpolated linearly in Hz
/// between them in dB.
void DenoiseProfileFromFloors(Denoise* d) {
    const float binHz = d->sampleRate / static_cast<float>(d->fftSize);
    for (int ch = 0; ch < d->numChannels; ++ch) {
        DenoiseChannel& c = d->channels[ch];
        for (int k = 0; k < kDenoiseFloorPoints; ++k) {
            c.floorCurve[k].y = c.floors[k] + d->dbOffset;
        }
        const BreakpointTable curve{c.floorCurve, kDenoiseFloorPoints};
        for (size_t j = 0; j < d->bins; ++j) {
            const float level = BreakpointLookup(&curve, static_cast<float>(j) * binHz);
            c.profile[j] = std::pow(10.0f, level / 10.0f);
        }
    }
    DenoisePublishProfile(d);
    d->floorsChanged = false;
}

/// The floor points of each channel's learned profile: smoothed over half an
/// octave, read at each point's frequency, no lower than -160 dB. Points at or
/// above Nyquist repeat the last floor below it, so that the top band keeps
/// the level measured there.
void DenoiseComputeFloors(Denoise* d) {
    const float binHz = d->sampleRate / static_cast<float>(d->fftSize);
    for (int ch = 0; ch < d->numChannels; ++ch) {
        DenoiseChannel& c = d->channels[ch];
        SmoothSpectrumOctaves(d->smoothed.data(), c.profile.data(), d->fftSize, kFloorSmoothingOctaves,
                              d->kernel.data());
        const float* s = d->smoothed.data();
        float lastFloor = kDenoiseFloorMinDb;
        for (int k = 0; k < kDenoiseFloorPoints; ++k) {
            const float t = c.floorCurve[k].x / binHz;
            const size_t i = static_cast<size_t>(t);
            if (i + 1 < d->bins) {
                const float level = s[i] + (s[i + 1] - s[i]) * (t - static_cast<float>(i));
                const bool audible = level > 0.0f;
                lastFloor = audible ? std::max(10.0f * std::log10(level) - d->dbOffset, kDenoiseFloorMinDb)
                                    : kDenoiseFloorMinDb;
            }
            c.floors[k] = lastFloor;
        }
    }
}

// ---- the signal path

void DcBlock(const DenoiseDcBlocker& dc, double* state, const float* x, float* y, size_t n) {
    if (dc.passes) {
        BufferCopy(y, x, n);
        return;
    }
    double prev = *state;
    for (size_t i = 0; i < n; ++i) {
        const double w = static_cast<double>(x[i]) + dc.pole * prev;
        y[i] = static_cast<float>(dc.gain * (w - prev));
        prev = w;
    }
    *state = prev;
}

/// The H input samples before the input position. At a hop boundary the
/// positions are whole hops, so every hop lies in one piece.
const float* NewestHop(const Denoise* d, const DenoiseChannel& c) {
    const size_t ringLen = c.inputRing.size();
    return c.inputRing.data() + (d->inputPos + ringLen - d->hop) % ringLen;
}

/// The ring slot `hops` hops after the output position.
float* OutputSlot(const Denoise* d, DenoiseChannel& c, size_t hops) {
    const size_t ringLen = c.outputRing.size();
    return c.outputRing.data() + (d->outputPos + hops * d->hop) % ringLen;
}

void DenoiseStartLearningIfHeard(Denoise* d) {
    for (int ch = 0; ch < d->numChannels; ++ch) {
        if (BufferPeakAbs(NewestHop(d, d->channels[ch]), d->hop) > kLearnTriggerLevel) {
            if (OvLogGetLevel() >= kOvLogInfo) {
                OvLogInfo(kLogTag, "learning triggered");
            }
            d->learn.frames = 0;
            for (DenoiseChannel& c : d->channels) {
                c.accumulator.clear();
                c.profile.clear();
            }
            SpectDataClear(d->noiseSpectrum.get());
            d->learn.active = true;
            return;
        }
    }
}

struct Transients {
    bool rise = false; ///< the energy jumped above what was held: attack at once
    bool fall = false; ///< the energy dropped below the held level: release at once
};

Transients DenoiseDetectTransients(Denoise* d) {
    Transients t;
    const int now = d->historyIndex;
    const int before = (now + kDenoiseHistory - 1) % kDenoiseHistory;
    for (int ch = 0; ch < d->numChannels; ++ch) {
        DenoiseChannel& c = d->channels[ch];
        const float e = std::max(BufferMeanSquare(NewestHop(d, c), d->hop), kMinEnergy);
        c.energy[now] = e;
        const float held = std::max(std::max(e, c.heldEnergy[before] * d->heldDecay), kMinEnergy);
        c.heldEnergy[now] = held;
        const float lowestHeld = *std::min_element(std::begin(c.heldEnergy), std::end(c.heldEnergy));
        const float highestEnergy = *std::max_element(std::begin(c.energy), std::end(c.energy));
        t.rise = t.rise || e / std::max(kMinEnergy, lowestHeld) > kTransientRatio;
        t.fall = t.fall || held / highestEnergy > kTransientRatio;
    }
    return t;
}

/// The newest B input samples, windowed and transformed; their power.
void DenoiseAnalyse(Denoise* d, const DenoiseChannel& c) {
    const size_t ringLen = c.inputRing.size();
    const size_t oldest = (d->inputPos + d->hop) % ringLen;
    const size_t firstPart = std::min(d->blockLen, ringLen - oldest);
    float* work = d->work.data();
    BufferCopy(work, c.inputRing.data() + oldest, firstPart);
    BufferCopy(work + firstPart, c.inputRing.data(), d->blockLen - firstPart);
    BufferMultiply(work, d->window.data(), d->blockLen);
    BufferZero(work + d->blockLen, d->fftSize - d->blockLen);
    FftForward(d->fft.get(), work);
    PowerSpectrum(d->power.data(), work, d->bins);
}

/// Moves each bin's gain toward its target and applies it; the output power
/// goes to the output spectrum scratch.
void DenoiseApplyGains(Denoise* d, DenoiseChannel& c, Transients t) {
    const float s2 = d->specScale * d->specScale;
    const float* thresh = d->bands[kDenoiseThresh].curve.data();
    const float* amount = d->bands[kDenoiseAmount].curve.data();
    const float* attack = d->bands[kDenoiseAttack].curve.data();
    const float* release = d->bands[kDenoiseRelease].curve.data();
    float* pairs = d->work.data();
    float* gains = c.smoothedGain.data();
    for (size_t j = 0; j < d->bins; ++j) {
        const float noise = c.profile[j] * thresh[j];
        const float p = d->power[j];
        // A silent bin is all noise when there is noise, and none when there is none.
        const float ratio = p > 0.0f ? std::min(noise / p, 1.0f) : (noise > 0.0f ? 1.0f : 0.0f);
        const float target = std::max(amount[j], UniformTableLookup(d->knee, ratio));
        const bool opening = target > gains[j];
        const float coef = opening ? (t.rise ? 1.0f : attack[j]) : (t.fall ? 1.0f : release[j]);
        gains[j] += (target - gains[j]) * coef;
        const float g = gains[j];
        pairs[2 * j] *= g;
        pairs[2 * j + 1] *= g;
        d->outSpectrum[j] = g * g * p * s2;
    }
}

/// Back to time, and into the output ring. Of the N samples, the block and
/// the hop after it (its tail) fade out and the last hop (the part that
/// wrapped around in time) fades in before the block; the rest is dropped.
void DenoiseSynthesise(Denoise* d, DenoiseChannel& c) {
    const size_t b = d->blockLen;
    const size_t h = d->hop;
    float* x = d->work.data();
    float* wrapped = x + d->fftSize - h;
    FftInverse(d->fft.get(), x);
    BufferScale(x, b + h, kOverlapGain);
    BufferScale(wrapped, h, kOverlapGain);
    BufferMultiply(wrapped, d->fadeIn.data(), h);
    BufferMultiply(x + b, d->fadeOut.data(), h);

    // Overlap-add: a block sample leaves the output one hop after the frame,
    // B + H samples after it came in. The tail starts the slot just played.
    BufferAdd(OutputSlot(d, c, 0), wrapped, h);
    for (size_t m = 0; m < kHopsPerBlock; ++m) {
        BufferAdd(OutputSlot(d, c, m + 1), x + m * h, h);
    }
    BufferCopy(OutputSlot(d, c, kHopsPerBlock + 1), x + b, h);
}

void DenoiseCompleteLearning(Denoise* d) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "learning complete");
    }
    d->learn.mode = false;
    d->learn.active = false;
    DenoiseComputeFloors(d);
    DenoiseProfileFromFloors(d);
    if (d->onLearned) {
        d->onLearned(d->learnedUser);
    }
}

void DenoiseAdvanceLearning(Denoise* d) {
    ++d->learn.frames;
    const float frames = static_cast<float>(d->learn.frames);
    for (int ch = 0; ch < d->numChannels; ++ch) {
        DenoiseChannel& c = d->channels[ch];
        for (size_t j = 0; j < d->bins; ++j) {
            c.profile[j] = c.accumulator[j] / frames;
        }
    }
    const bool complete = d->learn.manual ? !d->learn.mode : d->learn.frames >= d->learn.frameTarget;
    if (complete) {
        DenoiseCompleteLearning(d);
    } else {
        DenoisePublishProfile(d);
    }
}

/// One hop boundary: analysis, gains and synthesis of a frame per channel.
void DenoiseFrame(Denoise* d) {
    for (SpectData* holder : {d->inputSpectrum.get(), d->outputSpectrum.get()}) {
        if (!SpectDataIsFresh(holder)) {
            SpectDataClear(holder);
        }
    }
    if (d->learn.mode && !d->learn.active) {
        DenoiseStartLearningIfHeard(d);
    }
    const Transients transients = d->autoAttack ? DenoiseDetectTransients(d) : Transients{};
    const float s2 = d->specScale * d->specScale;
    for (int ch = 0; ch < d->numChannels; ++ch) {
        DenoiseChannel& c = d->channels[ch];
        DenoiseAnalyse(d, c);
        SpectDataWriteScaled(d->inputSpectrum.get(), d->power.data(), ch, false, s2);
        if (d->learn.active) {
            BufferAdd(c.accumulator.data(), d->power.data(), d->bins);
            SpectDataWriteScaled(d->outputSpectrum.get(), d->power.data(), ch, false, s2);
        } else {
            DenoiseApplyGains(d, c, transients);
            SpectDataWrite(d->outputSpectrum.get(), d->outSpectrum.data(), ch, false);
        }
        DenoiseSynthesise(d, c);
    }
    if (d->learn.active) {
        DenoiseAdvanceLearning(d);
    }
    d->historyIndex = (d->historyIndex + 1) % kDenoiseHistory;
}

bool DenoiseAllocated(const Denoise* d) {
    bool ok = d->fft && d->inputSpectrum && d->outputSpectrum && d->noiseSpectrum;
    for (const MemArray<float>* a : {&d->work, &d->power, &d->outSpectrum, &d->window, &d->fadeIn,
                                     &d->fadeOut, &d->smoothed, &d->kernel}) {
        ok = ok && *a;
    }
    for (const BandParam& band : d->bands) {
        ok = ok && band.curve;
    }
    for (int ch = 0; ch < d->numChannels; ++ch) {
        const DenoiseChannel& c = d->channels[ch];
        for (const MemArray<float>* a :
             {&c.inputRing, &c.outputRing, &c.accumulator, &c.profile, &c.smoothedGain}) {
            ok = ok && *a;
        }
    }
    return ok;
}

} // namespace

// ---- life cycle

Denoise* DenoiseCreate(float sampleRate, int numChannels) {
    Denoise* d = MemNew<Denoise>();
    if (d && !DenoiseInit(d, sampleRate, numChannels)) {
        DenoiseFree(d);
        return nullptr;
    }
    return d;
}

bool DenoiseInit(Denoise* d, float sampleRate, int numChannels) {
    *d = Denoise{};
    d->sampleRate = sampleRate;
    d->numChannels = std::clamp(numChannels, 0, kDenoiseMaxChannels);
    const size_t b = kBlockLengths[RateIndex11(sampleRate)];
    const size_t h = b / kHopsPerBlock;
    const size_t n = kFftPerBlock * b;
    const size_t k = n / 2 + 1;
    d->blockLen = b;
    d->hop = h;
    d->fftSize = n;
    d->bins = k;
    d->specScale = 4.0f / static_cast<float>(b);
    d->dbOffset = -20.0f * std::log10(d->specScale);
    d->frameRate = sampleRate / static_cast<float>(h);

    d->fft.reset(FftCreate(kFftUnpacked, n));
    d->work = MemArray<float>(2 * n);
    d->power = MemArray<float>(k);
    d->outSpectrum = MemArray<float>(k);
    d->window = MemArray<float>(b);
    d->fadeIn = MemArray<float>(h);
    d->fadeOut = MemArray<float>(h);
    d->smoothed = MemArray<float>(k);
    d->kernel = MemArray<float>(SmoothSpectrumKernelLength(n, kFloorSmoothingOctaves));
    d->spectFormat = {static_cast<int>(n), d->numChannels};
    d->inputSpectrum.reset(SpectDataCreate(d->spectFormat));
    d->outputSpectrum.reset(SpectDataCreate(d->spectFormat));
    d->noiseSpectrum.reset(SpectDataCreate(d->spectFormat));
    for (int ch = 0; ch < d->numChannels; ++ch) {
        DenoiseChannel& c = d->channels[ch];
        c.inputRing = MemArray<float>(b + h);
        c.outputRing = MemArray<float>(b + 2 * h);
        c.accumulator = MemArray<float>(k);
        c.profile = MemArray<float>(k);
        c.smoothedGain = MemArray<float>(k);
    }
    for (BandParam& band : d->bands) {
        band.curve = MemArray<float>(k);
    }
    if (!DenoiseAllocated(d)) {
        DenoiseDestroy(d);
        return false;
    }

    HannWindow(d->window.data(), b);
    HannFadeIn(d->fadeIn.data(), h);
    HannFadeOut(d->fadeOut.data(), h);
    for (DenoiseChannel& c : d->channels) {
        DenoiseSetFloorFreqs(&c);
        std::fill(std::begin(c.floors), std::end(c.floors), kDenoiseFloorMinDb);
    }
    DenoiseProfileFromFloors(d);
    for (int kind = 0; kind < kDenoiseBandKinds; ++kind) {
        BandParam& band = d->bands[kind];
        std::fill(std::begin(band.scales), std::end(band.scales), 1.0f);
        BandParamSetValue(&band, kDefaults[kind]);
    }
    d->knee = DenoiseKneeCurve(kDenoiseKneeSoft);
    DenoiseSetLearnTime(d, false, kDefaultLearnSeconds);
    d->autoAttack = true;
    d->heldDecay = static_cast<float>(OnePoleCoef(d->frameRate, kHeldEnergyDecayHz));
    const float dcHz = std::min(sampleRate / 2.0f, kDcBlockerHz);
    d->dc.passes = !(dcHz > 0.0f);
    if (!d->dc.passes) {
        d->dc.pole = OnePoleCoef(sampleRate, dcHz);
        d->dc.gain = (1.0 + d->dc.pole) / 2.0;
    }
    DenoiseSetBandEdges(d);
    return true;
}

void DenoiseDestroy(Denoise* d) {
    *d = Denoise{};
}

void DenoiseFree(Denoise* d) {
    MemDelete(d);
}

// ---- processing

void DenoiseProcess(Denoise* d, const float* const* in, float* const* out, float* const* removed, size_t n) {
    if (d->floorsChanged) {
        DenoiseProfileFromFloors(d);
    }
    DenoiseUpdateCurves(d);
    size_t done = 0;
    while (done < n) {
        // Never past a hop boundary, so every piece lies whole in each ring.
        const size_t c = std::min(d->hop - d->hopPos, n - done);
        for (int ch = 0; ch < d->numChannels; ++ch) {
            DenoiseChannel& chan = d->channels[ch];
            float* delayed = chan.inputRing.data() + d->inputPos; // B + H samples old until overwritten
            const float* ready = chan.outputRing.data() + d->outputPos;
            BufferSubtract(removed[ch] + done, delayed, ready, c);
            DcBlock(d->dc, &chan.dcState, in[ch] + done, delayed, c);
            BufferCopy(out[ch] + done, ready, c);
        }
        d->inputPos = (d->inputPos + c) % (d->blockLen + d->hop);
        d->outputPos = (d->outputPos + c) % (d->blockLen + 2 * d->hop);
        d->hopPos += c;
        done += c;
        if (d->hopPos == d->hop) {
            d->hopPos = 0;
            DenoiseFrame(d);
        }
    }
}

void DenoiseReset(Denoise* d) {
    for (DenoiseChannel& c : d->channels) {
        c.inputRing.clear();
        c.outputRing.clear();
        c.dcState = 0.0;
    }
    d->inputPos = 0;
    d->outputPos = 0;
    d->hopPos = 0;
}

size_t DenoiseGetLatency(const Denoise* d) {
    return d->blockLen + d->hop;
}

// ---- setters

void DenoiseSetThresh(Denoise* d, float dB) {
    BandParamSetValue(&d->bands[kDenoiseThresh], dB);
}
void DenoiseSetAmount(Denoise* d, float dB) {
    BandParamSetValue(&d->bands[kDenoiseAmount], dB);
}
void DenoiseSetAttack(Denoise* d, float ms) {
    BandParamSetValue(&d->bands[kDenoiseAttack], ms);
}
void DenoiseSetRelease(Denoise* d, float ms) {
    BandParamSetValue(&d->bands[kDenoiseRelease], ms);
}
void DenoiseSetThrScale(Denoise* d, int band, float scale) {
    BandParamSetScale(&d->bands[kDenoiseThresh], band, scale);
}
void DenoiseSetAmtScale(Denoise* d, int band, float scale) {
    BandParamSetScale(&d->bands[kDenoiseAmount], band, scale);
}
void DenoiseSetAttScale(Denoise* d, int band, float scale) {
    BandParamSetScale(&d->bands[kDenoiseAttack], band, scale);
}
void DenoiseSetRelScale(Denoise* d, int band, float scale) {
    BandParamSetScale(&d->bands[kDenoiseRelease], band, scale);
}

void DenoiseSetKnee(Denoise* d, int index) {
    d->knee = DenoiseKneeCurve(index);
}

const KneeTable* DenoiseKneeCurve(int index) {
    return &kKneeTables[std::clamp(index, 0, kKneeCount - 1)];
}

void DenoiseSetLearnMode(Denoise* d, bool on) {
    const bool aborted = d->learn.active && !on && !d->learn.manual;
    if (aborted) {
        DenoiseProfileFromFloors(d);
        d->learn.active = false;
    }
    d->learn.mode = on;
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "learnMode %d isLearning %d manualMode %d learnTimeSec %.3f",
                  d->learn.mode ? 1 : 0, d->learn.active ? 1 : 0, d->learn.manual ? 1 : 0,
                  static_cast<double>(d->learn.seconds));
    }
}

void DenoiseSetLearnTime(Denoise* d, bool manual, float seconds) {
    d->learn.manual = manual;
    d->learn.seconds = seconds;
    d->learn.frameTarget = RoundToInt(seconds * d->sampleRate / static_cast<float>(d->hop));
}

void DenoiseSetLearnCallback(Denoise* d, DenoiseLearnCallback callback, void* user) {
    d->onLearned = callback;
    d->learnedUser = user;
}

void DenoiseSetAutoAttack(Denoise* d, bool on) {
    d->autoAttack = on;
    if (on) {
        DenoiseClearEnergyHistory(d);
    }
}

void DenoiseClearEnergyHistory(Denoise* d) {
    for (DenoiseChannel& c : d->channels) {
        std::fill(std::begin(c.energy), std::end(c.energy), 0.0f);
        std::fill(std::begin(c.heldEnergy), std::end(c.heldEnergy), 0.0f);
    }
}

void DenoiseSetFloor(Denoise* d, int channel, int point, float dB) {
    const bool exists = channel >= 0 && channel < d->numChannels && point >= 0 && point < kDenoiseFloorPoints;
    if (exists) {
        d->channels[channel].floors[point] = dB;
        d->floorsChanged = true;
    }
}

float DenoiseGetFloor(const Denoise* d, int channel, int point) {
    const bool exists = channel >= 0 && channel < d->numChannels && point >= 0 && point < kDenoiseFloorPoints;
    return exists ? d->channels[channel].floors[point] : kDenoiseFloorMinDb;
}

// ---- spectra

bool DenoiseReadInputSpectrum(Denoise* d, float* const* out) {
    return SpectDataRead(d->inputSpectrum.get(), out);
}
bool DenoiseReadOutputSpectrum(Denoise* d, float* const* out) {
    return SpectDataRead(d->outputSpectrum.get(), out);
}
bool DenoiseReadNoiseSpectrum(Denoise* d, float* const* out) {
    return SpectDataRead(d->noiseSpectrum.get(), out);
}

SpectFormat DenoiseGetSpectrumFormat(const Denoise* d) {
    return d->spectFormat;
}
