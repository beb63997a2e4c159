#pragma once
/// Second-order IIR sections in direct form II, with coefficients and state in
/// 64-bit doubles (accurate at low frequencies) and audio in 32-bit floats,
/// and the designs built on them.

#include <cstddef>

/// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
struct BiquadCoefs {
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

/// One channel's filter memory.
struct BiquadState {
    double w1 = 0.0;
    double w2 = 0.0;
};

/// Filters n samples; `in` may equal `out`.
void BiquadProcess(const float* in, float* out, size_t n, const BiquadCoefs& c, BiquadState& s);

/// The pole p of the one-pole low-pass y = (1 - p) x + p y whose -3 dB point is `hz`.
double OnePoleCoef(float sampleRate, float hz);

/// Two poles at `hz` / sqrt 2, a zero at Nyquist and one at the origin; DC gain
/// `gain`. At or above Nyquist: a plain gain.
void BiquadLowpass(BiquadCoefs* out, float sampleRate, float hz, float gain);
