#include "blocks/Biquad.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

/// f limited to [0, fs / 2].
double LimitToNyquist(double fs, double f) {
    return std::clamp(f, 0.0, fs / 2.0);
}

/// The pole pair of the low- and high-pass designs: radius `OnePoleCoef` of
/// g = f / sqrt 2, at the angle of g. 0 < f < fs / 2.
BiquadCoefs PolePairAt(float sampleRate, double f) {
    const double g = f / 1.4142135623731;
    const double c = std::cos(2.0 * kPi * g / sampleRate);
    const double p = OnePoleCoef(sampleRate, static_cast<float>(g));
    return {0.0, 0.0, 0.0, -2.0 * p * c, p * p};
}

BiquadCoefs PlainGain(double gain) {
    return {gain, 0.0, 0.0, 0.0, 0.0};
}

/// The centre of the peaking, notch and band-pass designs in radians per
/// sample, limited to [0, pi]; 0 without a sample rate.
double CentreOmega(double fs, double f) {
    return fs > 0.0 ? 2.0 * kPi * LimitToNyquist(fs, f) / fs : 0.0;
}

/// The peaking, notch and band-pass designs share the denominator
/// 1 - (1 + r) cos w z^-1 + r z^-2. It needs a centre strictly between DC and
/// Nyquist and poles strictly inside the unit circle; elsewhere they give the
/// identity (NaNs fail both tests).
bool IsBetweenDcAndNyquist(double cosW) {
    return std::abs(cosW) < 1.0;
}
bool IsStableRadius(double r) {
    return std::abs(r) < 1.0;
}

/// The pole radius squared of the notch and band-pass designs: the edges lie a
/// factor e = 2^(bandwidth / 2) below and above the centre, the upper one at
/// most at Nyquist. 0 < w < pi.
double BandPoleRadius(double w, double bandwidthOct) {
    const double e = std::min(std::exp2(bandwidthOct / 2.0), kPi / w);
    const double t = std::tan((w * e - w / e) / 2.0);
    return (1.0 - t) / (1.0 + t);
}

/// The frequency factor of the vintage shelf against its q.
struct VintagePoint {
    float q;
    float factor;
};
constexpr VintagePoint kVintageFactors[] = {
    {0.70710677f, 0.53f}, {1.0f, 0.66f}, {1.2f, 0.74f}, {1.4142135f, 0.80f}};

/// Linear between the points; the end values outside them.
double VintageFactor(double q) {
    const auto upper =
        std::ranges::find_if(kVintageFactors, [q](const VintagePoint& pt) { return q < pt.q; });
    if (upper == std::begin(kVintageFactors)) {
        return upper->factor;
    }
    if (upper == std::end(kVintageFactors)) {
        return std::prev(upper)->factor;
    }
    const VintagePoint& lo = *std::prev(upper);
    const double t = (q - lo.q) / (upper->q - lo.q);
    return lo.factor + t * (upper->factor - lo.factor);
}

} // namespace

void BiquadProcess(const float* in, float* out, size_t n, const BiquadCoefs& c, BiquadState& s) {
    BiquadState st = s;
    for (size_t i = 0; i < n; ++i) {
        out[i] = BiquadTick(in[i], c, st);
    }
    s = st;
}

double OnePoleCoef(float sampleRate, float hz) {
    const double omega = sampleRate != 0.0f ? 2.0 * kPi * hz / sampleRate : (hz >= 0.0f ? 1e10 : -1e10);
    const double c = 2.0 - std::cos(omega);
    const double disc = c * c - 1.0;
    return c - (disc < 0.0 ? 0.0 : std::sqrt(disc));
}

void BiquadLowpass(BiquadCoefs* out, float sampleRate, float hz, float gain) {
    const double f = LimitToNyquist(sampleRate, hz);
    if (f == sampleRate / 2.0) {
        *out = PlainGain(gain);
        return;
    }
    BiquadCoefs c = PolePairAt(sampleRate, f);
    const double dcDenominator = 1.0 + c.a1 + c.a2;
    c.b0 = c.b1 = dcDenominator * gain / 2.0;
    *out = c;
}

void BiquadLowpass2Zero(BiquadCoefs* out, float sampleRate, float hz, float gain) {
    const double f = LimitToNyquist(sampleRate, hz);
    if (f == sampleRate / 2.0) {
        *out = PlainGain(gain);
        return;
    }
    BiquadCoefs c = PolePairAt(sampleRate, f);
    const double dcDenominator = 1.0 + c.a1 + c.a2;
    c.b0 = c.b2 = dcDenominator * gain / 4.0;
    c.b1 = 2.0 * c.b0;
    *out = c;
}

void BiquadHighpass(BiquadCoefs* out, float sampleRate, float hz, float gain) {
    const double f = LimitToNyquist(sampleRate, hz);
    if (f == 0.0) {
        *out = PlainGain(gain);
        return;
    }
    BiquadCoefs c = PolePairAt(sampleRate, f);
    const double nyquistDenominator = 1.0 - c.a1 + c.a2;
    c.b0 = c.b2 = nyquistDenominator * gain / 4.0;
    c.b1 = -2.0 * c.b0;
    *out = c;
}

void BiquadPeaking(BiquadCoefs* out, float sampleRate, float hz, float bandwidthOct, float gainDb,
                   float gain) {
    // The cookbook peaking equaliser, its bandwidth corrected for the bilinear
    // warping, normalised by its a0 and written in r = a2.
    const double w = CentreOmega(sampleRate, hz);
    const double cosW = std::cos(w);
    if (!IsBetweenDcAndNyquist(cosW)) {
        *out = kBiquadIdentity;
        return;
    }
    const double G = std::pow(10.0, gainDb / 20.0);
    const double bandwidth = std::min(static_cast<double>(bandwidthOct), 2.0 * std::log2(kPi / w));
    const double sinW = std::sin(w);
    const double alpha = sinW * std::sinh(std::numbers::ln2 / 2.0 * bandwidth * w / sinW);
    const double u = alpha / std::sqrt(G);
    const double r = (1.0 - u) / (1.0 + u);
    if (!IsStableRadius(r)) {
        *out = kBiquadIdentity;
        return;
    }
    *out = {((1.0 - r) * G + (1.0 + r)) * gain / 2.0, -(1.0 + r) * cosW * gain,
            ((1.0 + r) - (1.0 - r) * G) * gain / 2.0, -(1.0 + r) * cosW, r};
}

void BiquadNotch(BiquadCoefs* out, float sampleRate, float hz, float bandwidthOct, float gain) {
    constexpr double kMinBandwidthOct = 1.0 / 1200.0; // one cent
    const double w = CentreOmega(sampleRate, hz);
    const double cosW = std::cos(w);
    if (!IsBetweenDcAndNyquist(cosW)) {
        *out = kBiquadIdentity;
        return;
    }
    const double r = BandPoleRadius(w, std::max(static_cast<double>(bandwidthOct), kMinBandwidthOct));
    if (!IsStableRadius(r)) {
        *out = kBiquadIdentity;
        return;
    }
    const double b0 = (1.0 + r) / 2.0 * gain;
    *out = {b0, -(1.0 + r) * cosW * gain, b0, -(1.0 + r) * cosW, r};
}

void BiquadBandpass(BiquadCoefs* out, float sampleRate, float hz, float bandwidthOct, float gain) {
    const double w = CentreOmega(sampleRate, hz);
    const double cosW = std::cos(w);
    if (!IsBetweenDcAndNyquist(cosW)) {
        *out = kBiquadIdentity;
        return;
    }
    const double r = BandPoleRadius(w, bandwidthOct);
    if (!IsStableRadius(r)) {
        *out = kBiquadIdentity;
        return;
    }
    const double b0 = (r - 1.0) / 2.0 * gain;
    *out = {b0, 0.0, -b0, -(1.0 + r) * cosW, r};
}

void BiquadShelf(BiquadCoefs* out, float sampleRate, float hz, float gainDb, float zeroQ, float poleQ,
                 float gain, BiquadShelfSide side) {
    // Zeros and poles are each an analogue shelf pair, mapped through the
    // bilinear transform with k = tan((w - pi/2) / 2), which puts the corner at w.
    constexpr double kMinOmega = 1e-4;
    constexpr double kMaxOmega = 3.141278494324434; // pi (1 - 1e-4)
    const double w = sampleRate != 0.0f ? std::clamp(2.0 * kPi * hz / sampleRate, kMinOmega, kMaxOmega)
                                        : (hz >= 0.0f ? kMaxOmega : kMinOmega);
    const double G = std::pow(10.0, gainDb / 20.0);
    const double k = std::tan((w - kPi / 2.0) / 2.0);
    const bool unity = std::abs(G - 1.0) <= 1e-6; // made exactly flat
    const double gp = unity ? 1.0 : std::pow(G, -0.25);
    const double gz = std::sqrt(G) * gp;
    const double s = side == kShelfHigh ? 2.0 : -2.0;

    struct Quadratic {
        double z0, z1, z2; ///< terms at z^0, z^-1, z^-2
    };
    const auto mappedPair = [k, s](double g, double q) {
        const double a = 1.0 / std::max(q, 0.5);
        const double c0 = g * g + 1.0 + a * g;
        const double c2 = g * g + 1.0 - a * g;
        const double d = (1.0 - g * g) * s;
        return Quadratic{c0 + d * k + c2 * k * k, (c0 + c2) * 2.0 * k + (k * k + 1.0) * d,
                         c0 * k * k + d * k + c2};
    };
    const Quadratic num = mappedPair(gz, zeroQ);
    const Quadratic den = mappedPair(gp, poleQ);
    const double norm = den.z0 != 0.0 ? 1.0 / den.z0 : 1e10;
    *out = {num.z0 * norm * gain, num.z1 * norm * gain, num.z2 * norm * gain, den.z1 * norm, den.z2 * norm};
}

void BiquadVintageShelf(BiquadCoefs* out, float sampleRate, float hz, float gainDb, float q, float gain,
                        BiquadShelfSide side) {
    constexpr double kHalfSqrt2 = std::numbers::sqrt2 / 2.0;
    const double qLimited = std::clamp(static_cast<double>(q), kHalfSqrt2, std::numbers::sqrt2);
    const double rho = (qLimited - kHalfSqrt2) / kHalfSqrt2; // 0 at the lowest q, 1 at the highest
    const double depth = std::abs(gainDb);
    const auto boostPoleQ = static_cast<float>((-0.027222 * rho - 0.0115 * (1.0 - rho)) * depth + qLimited);
    const auto boostZeroQ = static_cast<float>((0.032944 * (1.0 - rho) + 0.063333 * rho) * depth + qLimited);
    const bool boost = gainDb >= 0.0f;
    const double factor = VintageFactor(qLimited);
    const auto corner = static_cast<float>(side == kShelfHigh ? hz * factor : hz / factor);
    BiquadShelf(out, sampleRate, corner, gainDb, boost ? boostZeroQ : boostPoleQ,
                boost ? boostPoleQ : boostZeroQ, gain, side);
}

void FirstOrderProcess(const float* in, float* out, size_t n, const FirstOrderCoefs& c, FirstOrderState& s) {
    double w1 = s.w1;
    for (size_t i = 0; i < n; ++i) {
        const double w = static_cast<double>(in[i]) - c.a1 * w1;
        out[i] = static_cast<float>(c.b0 * w + c.b1 * w1);
        w1 = w;
    }
    s.w1 = w1;
}

void FirstOrderHighpass(FirstOrderCoefs* out, float sampleRate, float hz, float gain) {
    const double f = hz >= 0.0f ? std::min(static_cast<double>(hz), sampleRate / 2.0) : 0.0;
    if (f == 0.0) {
        *out = {gain, 0.0, 0.0};
        return;
    }
    const double p = OnePoleCoef(sampleRate, static_cast<float>(f));
    const double b0 = (p + 1.0) * gain / 2.0;
    *out = {b0, -b0, -p};
}
