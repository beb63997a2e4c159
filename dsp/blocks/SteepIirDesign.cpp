#include "blocks/SteepIirDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

// The method. Both designs start from an analogue low-pass prototype whose
// passband ends at 1 rad/s, given as conjugate pole pairs and, for the
// elliptic, zero pairs on the imaginary axis. The prototype is scaled to the
// pre-warped edge wc = tan(pi edge / 2), or for a high-pass mapped by
// s -> wc / s, and every pole and zero goes through the bilinear transform
// z = (1 + s) / (1 - s). Each conjugate pair makes one second-order section;
// the overall gain restores the prototype's gain at DC (low-pass) or at
// Nyquist (high-pass).
//
// The elliptic prototype is built with Landen transformations: the Jacobi
// elliptic functions sn and cd of a modulus k, and the inverse of sn, follow
// from a descending sequence of moduli that reaches 0 within a few steps, where
// they become the sine and cosine. The degree equation gives the selectivity
// (passband edge over stopband edge) that the order, ripple and attenuation
// allow; the zeros and poles then sit at cd of evenly spaced arguments.

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr int kMaxSections = kIirMaxDesignOrder / 2;

/// One pole pair of the prototype (the pole of the upper half plane) and, when
/// it has one, its zero pair at +-j zero.
struct AnalogSection {
    Complex pole;
    bool hasZero = false;
    double zero = 0.0; ///< rad/s
};

struct AnalogPrototype {
    int numSections = 0;
    std::array<AnalogSection, kMaxSections> sections{};
    double dcGain = 1.0; ///< linear
};

/// The descending Landen sequence of a modulus k: k_n = (k_{n-1} / (1 + k'_{n-1}))^2,
/// with k' = sqrt(1 - k^2), down to a modulus below the double's resolution.
struct LandenSequence {
    static constexpr int kMaxSteps = 16;
    double k = 0.0;
    std::array<double, kMaxSteps> v{};
    int count = 0;
};

LandenSequence Landen(double k) {
    LandenSequence seq;
    seq.k = k;
    while (seq.count < LandenSequence::kMaxSteps && k > 0.0) {
        const double complement = std::sqrt((1.0 - k) * (1.0 + k));
        k = std::pow(k / (1.0 + complement), 2);
        seq.v[static_cast<size_t>(seq.count++)] = k;
        if (k < 1e-16) {
            break;
        }
    }
    return seq;
}

/// Climbs the sequence from its trigonometric end back to the modulus.
Complex AscendLanden(Complex w, const LandenSequence& seq) {
    for (int n = seq.count - 1; n >= 0; --n) {
        const double v = seq.v[static_cast<size_t>(n)];
        w = (1.0 + v) * w / (1.0 + v * w * w);
    }
    return w;
}

/// cd(u K, k), sn(u K, k): the arguments are normalised to the quarter period K.
Complex Cd(Complex u, const LandenSequence& seq) {
    return AscendLanden(std::cos(u * (kPi / 2.0)), seq);
}
Complex Sn(Complex u, const LandenSequence& seq) {
    return AscendLanden(std::sin(u * (kPi / 2.0)), seq);
}

/// The u (in quarter periods) with sn(u K, k) = w.
Complex InverseSn(Complex w, const LandenSequence& seq) {
    double previous = seq.k;
    for (int n = 0; n < seq.count; ++n) {
        const double v = seq.v[static_cast<size_t>(n)];
        w = w / (1.0 + std::sqrt(1.0 - w * w * (previous * previous))) * (2.0 / (1.0 + v));
        previous = v;
    }
    return 1.0 - std::acos(w) * (2.0 / kPi);
}

/// The degree equation: the selectivity k of an elliptic filter of `order`
/// whose discrimination (ripple against attenuation) is k1.
double SelectivityForOrder(int order, double k1) {
    const double k1Complement = std::sqrt((1.0 - k1) * (1.0 + k1));
    const LandenSequence seq = Landen(k1Complement);
    double kComplement = std::pow(k1Complement, order);
    for (int i = 1; i <= order / 2; ++i) {
        const double u = (2.0 * i - 1.0) / order;
        kComplement *= std::pow(Sn(u, seq).real(), 4);
    }
    return std::sqrt((1.0 - kComplement) * (1.0 + kComplement));
}

AnalogPrototype ButterworthPrototype(int order) {
    AnalogPrototype proto;
    proto.numSections = order / 2;
    for (int i = 1; i <= proto.numSections; ++i) {
        const double angle = kPi * (2.0 * i + order - 1.0) / (2.0 * order);
        proto.sections[static_cast<size_t>(i - 1)].pole = std::polar(1.0, angle);
    }
    return proto;
}

AnalogPrototype EllipticPrototype(int order, double rippleDb, double stopDb) {
    const double passEps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
    const double stopEps = std::sqrt(std::pow(10.0, stopDb / 10.0) - 1.0);
    const double k1 = passEps / stopEps;
    const double k = SelectivityForOrder(order, k1);
    const LandenSequence seqK = Landen(k);
    const LandenSequence seqK1 = Landen(k1);
    const Complex j(0.0, 1.0);
    const double v0 = (-j * InverseSn(j / passEps, seqK1) / static_cast<double>(order)).real();

    AnalogPrototype proto;
    proto.numSections = order / 2;
    for (int i = 1; i <= proto.numSections; ++i) {
        const double u = (2.0 * i - 1.0) / order;
        AnalogSection& s = proto.sections[static_cast<size_t>(i - 1)];
        s.hasZero = true;
        s.zero = 1.0 / (k * Cd(u, seqK).real());
        s.pole = j * Cd(Complex(u, -v0), seqK);
    }
    proto.dcGain = std::pow(10.0, -rippleDb / 20.0); // an even order starts at the ripple's low edge
    return proto;
}

double PoleQ(Complex pole) {
    return std::abs(pole) / (2.0 * std::abs(pole.real()));
}

/// Scales or maps the prototype to the digital edge and writes its sections,
/// lowest Q first; returns the overall gain.
double Digitise(AnalogPrototype proto, double edge, IirResponse response, IirSectionsOut out) {
    const auto sections = std::span(proto.sections).first(static_cast<size_t>(proto.numSections));
    std::ranges::sort(sections, {}, [](const AnalogSection& s) { return PoleQ(s.pole); });

    const bool lowPass = response == IirResponse::kLowPass;
    const double wc = std::tan(kPi * edge / 2.0);
    const double atEdge = lowPass ? 1.0 : -1.0; // z^-1 where the prototype's DC gain must be kept
    double sectionsGain = 1.0;
    for (size_t i = 0; i < sections.size(); ++i) {
        const AnalogSection& a = sections[i];
        const Complex s = lowPass ? a.pole * wc : wc / a.pole;
        const Complex p = (1.0 + s) / (1.0 - s);
        const double a1 = -2.0 * p.real();
        const double a2 = std::norm(p);
        double b1 = lowPass ? 2.0 : -2.0; // no zero: a double zero at Nyquist or at DC
        if (a.hasZero) {
            const double zeroHz = lowPass ? a.zero * wc : wc / a.zero;
            b1 = -2.0 * std::cos(2.0 * std::atan(zeroHz));
        }
        const double b2 = 1.0;
        out.num[2 * i] = b1;
        out.num[2 * i + 1] = b2;
        out.den[2 * i] = a1;
        out.den[2 * i + 1] = a2;
        sectionsGain *= (1.0 + b1 * atEdge + b2) / (1.0 + a1 * atEdge + a2);
    }
    return proto.dcGain / sectionsGain;
}

bool CanDesign(int order, double edge, IirSectionsOut out) {
    const bool evenOrderInRange = order >= 2 && order <= kIirMaxDesignOrder && order % 2 == 0;
    const bool edgeInside = edge > 0.0 && edge < 1.0;
    const auto pairs = static_cast<size_t>(order);
    return evenOrderInRange && edgeInside && out.num.size() >= pairs && out.den.size() >= pairs;
}

} // namespace

double IirDesignButterworth(int order, double edge, IirResponse response, IirSectionsOut out) {
    if (!CanDesign(order, edge, out)) {
        return 0.0;
    }
    return Digitise(ButterworthPrototype(order), edge, response, out);
}

double IirDesignElliptic(int order, double rippleDb, double stopDb, double edge, IirResponse response,
                         IirSectionsOut out) {
    if (!CanDesign(order, edge, out) || !(rippleDb > 0.0) || !(stopDb > rippleDb)) {
        return 0.0;
    }
    return Digitise(EllipticPrototype(order, rippleDb, stopDb), edge, response, out);
}
