/*
 * Turns a signal into a decaying peak envelope, sample by sample. Creation runs through the
 * initialiser, which must store the rate before the release time is set, because the coefficient
 * is derived from both. Processing carries the state across calls, so split blocks give the same
 * envelope as one long block.
 */
#include "blocks/PeakFollower.h"

#include "blocks/Biquad.h"
#include "support/Memory.h"

#include <cmath>

PeakFollower* PeakFollowerCreate(float sampleRate, float releaseSec) {
    PeakFollower* p = MemNew<PeakFollower>();
    if (p) {
        PeakFollowerInit(p, sampleRate, releaseSec);
    }
    return p;
}

void PeakFollowerInit(PeakFollower* p, float sampleRate, float releaseSec) {
    p->sampleRate = sampleRate;
    p->state = 0.0;
    PeakFollowerSetTime(p, releaseSec);
}

void PeakFollowerSetTime(PeakFollower* p, float releaseSec) {
    p->releaseSec = releaseSec;
    // 1 / 0 would give a cutoff of infinity and a meaningless pole.
    const bool hasRelease = releaseSec > 0.0f;
    p->coef = hasRelease ? static_cast<float>(OnePoleCoef(p->sampleRate, 1.0f / releaseSec)) : 0.0f;
}

void PeakFollowerProcess(PeakFollower* p, const float* in, float* out, size_t n) {
    double state = p->state;
    const double coef = p->coef;
    for (size_t i = 0; i < n; ++i) {
        // Decay comes first: with coefficient 0.5 and state 1, an input of 0.3 gives 0.5.
        state *= coef;
        const double magnitude = std::fabs(in[i]);
        // A NaN compares false, so it never enters the state.
        if (magnitude > state) {
            state = magnitude;
        }
        out[i] = static_cast<float>(state);
    }
    p->state = state;
}

void PeakFollowerFree(PeakFollower* p) {
    MemDelete(p);
}
