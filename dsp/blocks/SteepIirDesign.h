#pragma once
/// Steep low- and high-pass IIR designs (Butterworth and elliptic) as cascades
/// of second-order sections, each with b0 = 1 and one overall gain:
///
///     H(z) = gain * prod (1 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
///
/// the layout `IirCascade` loads. The designs run in 64-bit doubles and take
/// some microseconds each: build tables with them off the audio thread.

#include <span>

enum class IirResponse : int {
    kLowPass = 0,
    kHighPass = 1,
};

/// A design's sections: numerator pairs (b1, b2) and denominator pairs
/// (a1, a2), one pair per section, lowest Q first.
struct IirSectionsOut {
    std::span<double> num;
    std::span<double> den;
};

inline constexpr int kIirMaxDesignOrder = 20;

/// Butterworth of an even `order` (2 to 20): maximally flat, -3.01 dB at
/// `edge`, normalised to the Nyquist frequency (0 < edge < 1). Fills order / 2
/// pairs of `out`; returns the overall gain, or 0 for an order or edge out of range.
double IirDesignButterworth(int order, double edge, IirResponse response, IirSectionsOut out);

/// Elliptic (Cauer) of an even `order` (2 to 20): the passband ripples between
/// 0 and -`rippleDb` and ends at -`rippleDb` at `edge` (normalised to the
/// Nyquist frequency); the stopband stays `stopDb` down. The transition is the
/// narrowest that the order allows. Fills order / 2 pairs of `out`; returns
/// the overall gain, or 0 for an order, edge or attenuation out of range.
double IirDesignElliptic(int order, double rippleDb, double stopDb, double edge, IirResponse response,
                         IirSectionsOut out);
