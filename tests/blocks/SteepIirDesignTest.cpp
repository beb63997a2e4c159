/*
 * Checks the IIR designers from two sides: the response computed from a design's coefficients, and
 * the gain a tone really gets in a cascade loaded with them. Small builders design a filter for an
 * edge in hertz, which the designers take as a fraction of Nyquist. The computed response is used
 * for sweeps over thousands of frequencies and for slopes, while the measured one ties a few
 * chosen points to the running filter. A design that is refused shows as a gain of 0.
 */
#include "blocks/SteepIirDesign.h"
#include "blocks/IirCascade.h"
#include "common/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double kRate = 48000.0;
constexpr double kNyquist = kRate / 2.0;

struct Designed {
    std::array<double, kIirMaxDesignOrder> num{};
    std::array<double, kIirMaxDesignOrder> den{};
    IirDesign design;
};

// The ripple of 0.1 dB and the stopband of 90 dB are fixed here, and the limits in the sweep test
// below depend on them. An order of 10 gives 5 second-order sections; an edge of 12000 Hz is
// passed on as 0.5.
Designed Elliptic(int order, double hz, IirResponse response) {
    Designed d;
    d.design = {order / 2, d.num.data(), d.den.data(),
                IirDesignElliptic(order, 0.1, 90.0, hz / kNyquist, response, {d.num, d.den})};
    return d;
}

Designed Butterworth(int order, double hz, IirResponse response) {
    Designed d;
    d.design = {order / 2, d.num.data(), d.den.data(),
                IirDesignButterworth(order, hz / kNyquist, response, {d.num, d.den})};
    return d;
}

/// The response of a design at `hz`, evaluated from its coefficients.
double ResponseDb(const IirDesign& d, double hz) {
    // One sample of delay at `hz`, as a point on the unit circle: at 12000 Hz, half of Nyquist,
    // the angle is -pi/2 and z1 is -j.
    const std::complex<double> z1 = std::polar(1.0, -std::numbers::pi * hz / kNyquist);
    std::complex<double> h = d.gain;
    for (int i = 0; i < d.numSections; ++i) {
        // Each section owns two neighbouring entries of `num` and `den`, for one and two samples
        // of delay. The leading 1 of both polynomials is not stored, so the whole level of the
        // filter sits in the single `gain`.
        h *= (1.0 + d.num[2 * i] * z1 + d.num[2 * i + 1] * z1 * z1) /
             (1.0 + d.den[2 * i] * z1 + d.den[2 * i + 1] * z1 * z1);
    }
    return 20.0 * std::log10(std::abs(h));
}

/// The gain measured with a tone through a cascade of the design.
double MeasuredDb(const IirDesign& d, double hz) {
    MemHandle<IirCascade, IirCascadeFree> cascade(IirCascadeCreate(1, d.numSections));
    IirCascadeLoad(cascade.get(), &d);
    // The cascade has one channel, so the addresses of the two pointers serve as its channel lists
    // of length one.
    auto process = [&](const float* in, float* out, size_t n) {
        IirCascadeProcess(cascade.get(), &in, &out, n);
    };
    return sig::ToneGainDb(process, hz, kRate, 3.0);
}

TEST(SteepIirDesign, ATenthOrderEllipticIsFlatToItsEdgeAndDeepSoonAfter) {
    struct Case {
        const char* name;
        IirResponse response;
        double edgeHz;
        double hz;
        double db;
        double tolerance;
    };
    const double lowEdge = 5.0 * std::exp2(128.0 / 12.0); // the grid point nearest 8000 Hz
    // The passband tolerances span the ripple: -0.04 with 0.06 accepts -0.10 to +0.02 dB. The
    // steep points are held far tighter, since a small shift of the edge would move them by much
    // more.
    const Case cases[] = {
        {"low-pass, 1 kHz", IirResponse::kLowPass, lowEdge, 1000.0, -0.04, 0.06},
        {"low-pass, 9 kHz", IirResponse::kLowPass, lowEdge, 9000.0, -43.85, 0.01},
        {"low-pass, 10 kHz", IirResponse::kLowPass, lowEdge, 10000.0, -94.5, 0.05},
        {"high-pass, 40 Hz", IirResponse::kHighPass, 40.0, 40.0, -0.10, 0.005},
        {"high-pass, 35 Hz", IirResponse::kHighPass, 40.0, 35.0, -46.2, 0.05},
        {"high-pass, 1 kHz", IirResponse::kHighPass, 40.0, 1000.0, -0.05, 0.06},
    };
    for (const Case& c : cases) {
        const Designed d = Elliptic(10, c.edgeHz, c.response);
        EXPECT_NEAR(MeasuredDb(d.design, c.hz), c.db, c.tolerance) << c.name;
    }
}

/// Frequencies from the edge outwards (into the stopband) or inwards (into
/// the passband), on a logarithmic grid of a thousandth of an octave, up to
/// four octaves away and inside (1 Hz, Nyquist).
template <class Visit>
void WalkFromEdge(double edgeHz, bool upwards, Visit&& visit) {
    for (int step = 0; step <= 4000; ++step) {
        const double ratio = std::exp2(step / 1000.0);
        const double hz = upwards ? edgeHz * ratio : edgeHz / ratio;
        // Frequencies move one way only, so the first one out of range ends the walk. From 20000
        // Hz upwards that happens at step 264, where the ratio passes 1.2.
        if (hz <= 1.0 || hz >= kNyquist) {
            return;
        }
        visit(hz);
    }
}

TEST(SteepIirDesign, EllipticRippleAndStopbandHoldAtEveryOrderAndCutoff) {
    for (const int order : {6, 8, 10}) {
        for (const double edgeHz : {5.0, 40.0, 1000.0, 8127.5, 20000.0}) {
            for (const IirResponse response : {IirResponse::kLowPass, IirResponse::kHighPass}) {
                const bool low = response == IirResponse::kLowPass;
                const Designed d = Elliptic(order, edgeHz, response);
                double quietestPass = 0.0;
                double loudestPass = -999.0;
                // The passband lies below the edge of a low-pass and above that of a high-pass,
                // hence `!low` here and `low` for the stopband. Both walks start on the edge
                // itself.
                WalkFromEdge(edgeHz, !low, [&](double hz) {
                    quietestPass = std::min(quietestPass, ResponseDb(d.design, hz));
                    loudestPass = std::max(loudestPass, ResponseDb(d.design, hz));
                });
                bool inStopband = false;
                double loudestStop = -999.0;
                WalkFromEdge(edgeHz, low, [&](double hz) {
                    const double db = ResponseDb(d.design, hz);
                    // A latch: the slope between the edge and the first value under -90 dB is left
                    // out, and everything beyond it counts, even if it rises again. For -40, -89,
                    // -91, -90.5 the loudest is -90.5.
                    inStopband = inStopband || db < -90.0;
                    loudestStop = inStopband ? std::max(loudestStop, db) : loudestStop;
                });
                const auto where = [&] {
                    return testing::Message()
                           << (low ? "low-pass " : "high-pass ") << order << ", " << edgeHz << " Hz";
                };
                EXPECT_GE(quietestPass, -0.1 - 1e-6) << where();
                EXPECT_LE(loudestPass, 1e-6) << where();
                EXPECT_LE(loudestStop, -90.0 + 1e-6) << where();
            }
        }
    }
}

TEST(SteepIirDesign, ButterworthIsThreeDecibelsDownAtItsEdgeAndFallsByItsOrder) {
    for (const int order : {4, 6, 8}) {
        const Designed low = Butterworth(order, 1000.0, IirResponse::kLowPass);
        // For a high-pass of order 4 with its edge at 1000 Hz, the analogue formula gives -24.10
        // dB at 500 Hz and -48.16 dB at 250 Hz. The difference of -24.07 is what the slope check
        // expects as -6.02 * 4.
        const Designed high = Butterworth(order, 1000.0, IirResponse::kHighPass);
        EXPECT_NEAR(ResponseDb(low.design, 1000.0), -3.01, 0.01) << order;
        EXPECT_NEAR(ResponseDb(high.design, 1000.0), -3.01, 0.01) << order;
        EXPECT_NEAR(ResponseDb(low.design, 1.0), 0.0, 1e-6) << order;
        EXPECT_NEAR(ResponseDb(high.design, kNyquist * 0.999), 0.0, 1e-3) << order;
        // An octave further on an analogue Butterworth is 6 dB per pole down.
        EXPECT_NEAR(ResponseDb(high.design, 250.0) - ResponseDb(high.design, 500.0), -6.02 * order, 0.3)
            << order;
    }
}

TEST(SteepIirDesign, RefusesWhatItCannotDesign) {
    // Room for two coefficient pairs, while order 6 needs three.
    std::array<double, 4> small{};
    std::array<double, kIirMaxDesignOrder> num{};
    std::array<double, kIirMaxDesignOrder> den{};
    EXPECT_EQ(IirDesignButterworth(5, 0.1, IirResponse::kLowPass, {num, den}), 0.0) << "odd order";
    EXPECT_EQ(IirDesignButterworth(22, 0.1, IirResponse::kLowPass, {num, den}), 0.0) << "order too high";
    EXPECT_EQ(IirDesignButterworth(4, 1.0, IirResponse::kLowPass, {num, den}), 0.0) << "edge at Nyquist";
    EXPECT_EQ(IirDesignElliptic(6, 0.1, 90.0, 0.1, IirResponse::kLowPass, {small, small}), 0.0)
        << "too few pairs";
    EXPECT_EQ(IirDesignElliptic(6, 1.0, 0.5, 0.1, IirResponse::kLowPass, {num, den}), 0.0)
        << "stopband above the ripple";
}

} // namespace
