#pragma once
/// An envelope that jumps to each new peak at once and then decays
/// exponentially: out = max(previous × coefficient, |x|). The state is kept in
/// double so that a slow release does not stall in single precision.

#include <cstddef>

struct PeakFollower {
    float sampleRate = 0.0f; ///< Hz
    float releaseSec = 0.0f; ///< time constant of the decay
    float coef = 0.0f;       ///< decay per sample: `OnePoleCoef`(rate, 1 / release), 0 for no release time
    double state = 0.0;      ///< the last output
};

/// A follower at rest (state 0); null when allocation fails.
PeakFollower* PeakFollowerCreate(float sampleRate, float releaseSec);
/// Sets the rate, the release time and its coefficient, and clears the state.
void PeakFollowerInit(PeakFollower* p, float sampleRate, float releaseSec);
/// A new release time from the next sample on; the state is kept. A time of 0
/// or less makes the output follow |x| exactly.
void PeakFollowerSetTime(PeakFollower* p, float releaseSec);
/// n samples of envelope; `in` may equal `out`.
void PeakFollowerProcess(PeakFollower* p, const float* in, float* out, size_t n);
/// Null is ignored.
void PeakFollowerFree(PeakFollower* p);
