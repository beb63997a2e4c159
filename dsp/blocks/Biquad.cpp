#include "blocks/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void BiquadProcess(const float* in, float* out, size_t n, const BiquadCoefs& c, BiquadState& s) {
    double w1 = s.w1;
    double w2 = s.w2;
    for (size_t i = 0; i < n; ++i) {
        const double w = static_cast<double>(in[i]) - c.a1 * w1 - c.a2 * w2;
        out[i] = static_cast<float>(c.b0 * w + c.b1 * w1 + c.b2 * w2);
        w2 = w1;
        w1 = w;
    }
    s.w1 = w1;
    s.w2 = w2;
}

double OnePoleCoef(float sampleRate, float hz) {
    const double omega =
        sampleRate != 0.0f ? 2.0 * std::numbers::pi * hz / sampleRate : (hz >= 0.0f ? 1e10 : -1e10);
    const double c = 2.0 - std::cos(omega);
    const double disc = c * c - 1.0;
    return c - (disc < 0.0 ? 0.0 : std::sqrt(disc));
}

void BiquadLowpass(BiquadCoefs* out, float sampleRate, float hz, float gain) {
    const double fs = sampleRate;
    const double f = std::clamp(static_cast<double>(hz), 0.0, fs / 2.0);
    if (f == fs / 2.0) {
        *out = {gain, 0.0, 0.0, 0.0, 0.0};
        return;
    }
    const double g = f / 1.4142135623731;
    const double c = std::cos(2.0 * std::numbers::pi * g / fs);
    const double p = OnePoleCoef(sampleRate, static_cast<float>(g));
    const double b = (1.0 - 2.0 * p * c + p * p) * gain / 2.0;
    *out = {b, b, 0.0, -2.0 * p * c, p * p};
}
