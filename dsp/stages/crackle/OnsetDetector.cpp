/*
 * Follows the peak envelope of the input and reports an onset when it jumps above a smoothed copy
 * of itself. Both process functions feed `Analyse`, which takes the state from the detector, runs
 * on local copies and stores them at the end, so results do not depend on how the input is split
 * into calls. `position` counts every analysed sample and dates the onsets passed to the callback.
 */
#include "stages/crackle/OnsetDetector.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>

OnsetDetector* OnsetDetectorCreate(float sampleRate) {
    OnsetDetector* d = MemNew<OnsetDetector>();
    if (d && !OnsetDetectorInit(d, sampleRate)) {
        OnsetDetectorFree(d);
        return nullptr;
    }
    return d;
}

bool OnsetDetectorInit(OnsetDetector* d, float sampleRate) {
    *d = OnsetDetector{};
    d->sampleRate = sampleRate;
    d->follower.reset(PeakFollowerCreate(sampleRate, kOnsetDetectorDefaults.releaseSec));
    d->envelope = MemArray<float>(kOnsetChunk);
    d->smoothed = MemArray<float>(kOnsetChunk);
    if (!d->follower || !d->envelope || !d->smoothed) {
        OnsetDetectorFreeBuffers(d);
        return false;
    }
    // Comes after the allocation check because it uses the follower, and after `sampleRate` is set
    // because the smoothing filter is designed from it.
    OnsetDetectorSetParams(d, kOnsetDetectorDefaults);
    return true;
}

// Leaves `on`, `position` and the smoothing filter's state alone, so parameters can change between
// process calls without restarting the detection.
void OnsetDetectorSetParams(OnsetDetector* d, const OnsetDetectorParams& params) {
    d->params = params;
    PeakFollowerSetTime(d->follower.get(), params.releaseSec);
    // The smoothing time becomes a cutoff as its reciprocal: 0.1 s would give 10 Hz.
    BiquadLowpass(&d->smoothingCoefs, d->sampleRate, 1.0f / params.smoothingSec, 1.0f);
    d->onRatio = static_cast<float>(DbToLin(params.onDb));
    d->offRatio = static_cast<float>(DbToLin(params.offDb));
    d->absRatio = static_cast<float>(DbToLin(params.absDb));
}

void OnsetDetectorSetCallback(OnsetDetector* d, OnsetCallback callback, void* user) {
    d->callback = callback;
    d->user = user;
}

namespace {

/// The analysis of one stretch of a single input, in one loop, so that the
/// recursions of the pre-filter, the envelope and its reference overlap
/// instead of running one after another.
template <class Prefilter>
void Analyse(OnsetDetector* d, const float* in, size_t n, Prefilter&& prefilter) {
    PeakFollower& follower = *d->follower;
    const double release = follower.coef;
    double envelope = follower.state;
    const BiquadCoefs smoothingCoefs = d->smoothingCoefs;
    BiquadState smoothing = d->smoothingState;
    const float onRatio = d->onRatio;
    const float offRatio = d->offRatio;
    const float absRatio = d->absRatio;
    int on = d->on;
    for (size_t done = 0; done < n;) {
        // Onsets are gathered and reported after each stretch, so that no call
        // interrupts the loop and its state stays in registers.
        constexpr size_t kStretch = 64;
        const size_t count = std::min(n - done, kStretch);
        uint32_t onsets[kStretch];
        size_t numOnsets = 0;
        for (size_t i = 0; i < count; ++i) {
            // The peak follower: instant attack, exponential release.
            envelope *= release;
            const double magnitude = std::fabs(static_cast<double>(prefilter(in[done + i])));
            // A NaN magnitude fails this comparison, so the envelope keeps its decayed value.
            envelope = magnitude > envelope ? magnitude : envelope;
            const float e = static_cast<float>(envelope);
            const float s = BiquadTick(e, smoothingCoefs, smoothing);

            const bool loud = e > absRatio;
            const bool jumped = loud && e > s * onRatio;
            const bool fell = e < s * offRatio;
            // Between the two levels the state holds. With ratios of 2 and 1 and s = 0.1, e = 0.25
            // switches on, 0.15 changes nothing and 0.09 switches off. The absolute level only
            // gates switching on.
            const int next = jumped ? 1 : fell ? 0 : on;
            // Written for every sample but kept only when the count advances, on a change from off
            // to on. The count never exceeds i here, so the index stays inside the array.
            onsets[numOnsets] = static_cast<uint32_t>(i);
            numOnsets += next == 1 && on == 0 ? 1 : 0;
            on = next;
        }
        if (d->callback) {
            for (size_t k = 0; k < numOnsets; ++k) {
                // `position` still marks the start of the stretch: 128 with index 5 reports 133.
                // The callback runs before `on` and the filter states are stored back.
                d->callback(d->user, d->position + onsets[k]);
            }
        }
        d->position += count;
        done += count;
    }
    follower.state = envelope;
    d->smoothingState = smoothing;
    d->on = on;
}

} // namespace

void OnsetDetectorProcess(OnsetDetector* d, const float* const* in, size_t n) {
    // A count of 0 is treated as one input.
    const int channels = std::clamp(d->numChannels, 1, kOnsetMaxChannels);
    const auto asIs = [](float x) { return x; };
    if (channels == 1) {
        Analyse(d, in[0], n, asIs);
        return;
    }
    // Several inputs are heard as their sum (not their average).
    float* const sum = d->envelope.data();
    for (size_t done = 0; done < n;) {
        // The sum is built in the `envelope` buffer, which holds `kOnsetChunk` samples.
        const size_t count = std::min(n - done, kOnsetChunk);
        std::copy_n(in[0] + done, count, sum);
        for (int ch = 1; ch < channels; ++ch) {
            BufferAdd(sum, in[ch] + done, count);
        }
        Analyse(d, sum, count, asIs);
        done += count;
    }
}

// The caller owns the pre-filter state and passes the same one each time to keep the filter
// continuous across calls.
void OnsetDetectorProcessFiltered(OnsetDetector* d, const float* in, size_t n, const BiquadCoefs& pre,
                                  BiquadState& preState) {
    BiquadState state = preState;
    Analyse(d, in, n, [&](float x) { return BiquadTick(x, pre, state); });
    preState = state;
}

void OnsetDetectorFree(OnsetDetector* d) {
    MemDelete(d);
}

void OnsetDetectorFreeBuffers(OnsetDetector* d) {
    if (d) {
        d->follower.reset();
        d->envelope.release();
        d->smoothed.release();
    }
}
