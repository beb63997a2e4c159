#pragma once
/// Second-order IIR sections in direct form II, with coefficients and state in
/// 64-bit doubles (accurate at low frequencies) and audio in 32-bit floats,
/// a first-order high-pass section, and the designs built on them.
///
/// The designs take their parameters as 32-bit floats and compute in doubles.
/// Frequencies are in Hz and limited to [0, sampleRate / 2]; `gain` is a linear
/// output gain applied to the numerator. A design that cannot be realised
/// (centre at DC or Nyquist, poles on or outside the unit circle) gives the
/// identity or a plain gain, as each design states, never an unstable section.
/// None of them allocate: they may run on the audio thread.

#include <cstddef>

/// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
struct BiquadCoefs {
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

/// The section that passes its input unchanged.
inline constexpr BiquadCoefs kBiquadIdentity{1.0, 0.0, 0.0, 0.0, 0.0};

/// One channel's filter memory.
struct BiquadState {
    double w1 = 0.0;
    double w2 = 0.0;
};

/// One sample through the section.
inline float BiquadTick(float x, const BiquadCoefs& c, BiquadState& s) {
    const double w = static_cast<double>(x) - c.a1 * s.w1 - c.a2 * s.w2;
    const double y = c.b0 * w + c.b1 * s.w1 + c.b2 * s.w2;
    s.w2 = s.w1;
    s.w1 = w;
    return static_cast<float>(y);
}

/// Filters n samples; `in` may equal `out`.
void BiquadProcess(const float* in, float* out, size_t n, const BiquadCoefs& c, BiquadState& s);

/// The pole p of the one-pole low-pass y = (1 - p) x + p y whose -3 dB point is `hz`.
double OnePoleCoef(float sampleRate, float hz);

/// Two poles at `hz` / sqrt 2, a zero at Nyquist and one at the origin; DC gain
/// `gain`. At or above Nyquist: a plain gain.
void BiquadLowpass(BiquadCoefs* out, float sampleRate, float hz, float gain);

/// The poles of `BiquadLowpass` with a double zero at Nyquist (12 dB/octave
/// down to silence there); DC gain `gain`. At or above Nyquist: a plain gain.
void BiquadLowpass2Zero(BiquadCoefs* out, float sampleRate, float hz, float gain);

/// The mirror of `BiquadLowpass2Zero`: the same poles, a double zero at DC,
/// gain `gain` at Nyquist. At or below 0 Hz: a plain gain.
void BiquadHighpass(BiquadCoefs* out, float sampleRate, float hz, float gain);

/// Peaking equaliser: `gainDb` of boost or cut at `hz`, half of it (in dB) at
/// the band edges `bandwidthOct` octaves apart. The bandwidth is limited so that
/// the upper edge stays below Nyquist. At 0 dB the section is flat.
void BiquadPeaking(BiquadCoefs* out, float sampleRate, float hz, float bandwidthOct, float gainDb,
                   float gain);

/// Zeros on the unit circle at `hz`; -3 dB edges `bandwidthOct` octaves apart
/// (at least one cent).
void BiquadNotch(BiquadCoefs* out, float sampleRate, float hz, float bandwidthOct, float gain);

/// Gain `gain` at `hz` with its phase inverted; -3 dB edges `bandwidthOct`
/// octaves apart, zeros at DC and Nyquist.
void BiquadBandpass(BiquadCoefs* out, float sampleRate, float hz, float bandwidthOct, float gain);

enum BiquadShelfSide : int {
    kShelfLow = 0,  ///< `gainDb` at DC
    kShelfHigh = 1, ///< `gainDb` at Nyquist
};

/// Shelf of `gainDb` with half of it (in dB) at `hz`, built from a zero pair and
/// a pole pair of their own Q (each at least 0.5; above 0.707 they resonate).
/// At 0 dB the section is flat whatever the Qs.
void BiquadShelf(BiquadCoefs* out, float sampleRate, float hz, float gainDb, float zeroQ, float poleQ,
                 float gain, BiquadShelfSide side);

/// A shelf in the older style: designed at `hz` / m (low) or `hz` x m (high),
/// m rising from 0.53 at the lowest `q` to 0.80 at the highest (`q` limited to
/// [0.707, 1.414]), so the shelf reaches past `hz`; beyond its corner it
/// overshoots the other way (a dip after a boost).
void BiquadVintageShelf(BiquadCoefs* out, float sampleRate, float hz, float gainDb, float q, float gain,
                        BiquadShelfSide side);

/// (b0 + b1 z^-1) / (1 + a1 z^-1)
struct FirstOrderCoefs {
    double b0 = 0.0;
    double b1 = 0.0;
    double a1 = 0.0;
};

/// One channel's memory of a first-order section.
struct FirstOrderState {
    double w1 = 0.0;
};

/// Filters n samples; `in` may equal `out`.
void FirstOrderProcess(const float* in, float* out, size_t n, const FirstOrderCoefs& c, FirstOrderState& s);

/// One pole at `OnePoleCoef` (sampleRate, hz), a zero at DC, gain `gain` at
/// Nyquist. A plain gain at 0 Hz and below.
void FirstOrderHighpass(FirstOrderCoefs* out, float sampleRate, float hz, float gain);
