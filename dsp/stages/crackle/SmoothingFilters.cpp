#include "stages/crackle/SmoothingFilters.h"

#include "support/DspMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace {

static_assert(std::ranges::all_of(kSmoothingFilterDesigns,
                                  [](const SmoothingFilterDesign& d) {
                                      return d.taps % 2 == 0 && d.taps <= kSmoothingFilterMaxTaps;
                                  }),
              "every smoothing filter has an even number of taps that fits the table");

constexpr bool DesignsFollowTheTableRates() {
    for (int r = 0; r < kSmoothingFilterCount; ++r) {
        if (kSmoothingFilterDesigns[r].tableRate != kTableRates10[r]) {
            return false;
        }
    }
    return true;
}
static_assert(DesignsFollowTheTableRates(), "the designs are indexed by RateIndex10");

/// The Chebyshev polynomial T_order(x), also outside [-1, 1].
double Chebyshev(int order, double x) {
    if (x > 1.0) {
        return std::cosh(order * std::acosh(x));
    }
    if (x < -1.0) {
        const double sign = order % 2 == 0 ? 1.0 : -1.0;
        return sign * std::cosh(order * std::acosh(-x));
    }
    return std::cos(order * std::acos(x));
}

/// The Dolph–Chebyshev window of even length n whose sidelobes lie
/// `sidelobeDb` below its main lobe, up to scale. Its spectrum, sampled at n
/// points, is a Chebyshev polynomial of the cosine; a half-sample phase shift
/// centres the even-length window, and an inverse DFT gives its taps.
void DolphChebyshevWindow(int n, double sidelobeDb, double* w) {
    const int order = n - 1;
    const double ripple = std::pow(10.0, sidelobeDb / 20.0);
    const double beta = std::cosh(std::acosh(ripple) / order);
    const double pi = std::numbers::pi;

    std::array<std::complex<double>, kSmoothingFilterMaxTaps> spectrum;
    for (int k = 0; k < n; ++k) {
        const double shape = Chebyshev(order, beta * std::cos(pi * k / n));
        spectrum[static_cast<size_t>(k)] = std::polar(shape, pi * k / n);
    }
    // The DFT gives the right half of the window from its centre outwards;
    // the left half is its mirror.
    const int half = n / 2;
    for (int m = 1; m <= half; ++m) {
        std::complex<double> sum = 0.0;
        for (int k = 0; k < n; ++k) {
            sum += spectrum[static_cast<size_t>(k)] * std::polar(1.0, -2.0 * pi * k * m / n);
        }
        w[half - 1 + m] = sum.real();
        w[half - m] = sum.real();
    }
}

struct SmoothingTables {
    std::array<std::array<float, kSmoothingFilterMaxTaps>, kSmoothingFilterCount> coeffs{};

    SmoothingTables() {
        for (size_t r = 0; r < coeffs.size(); ++r) {
            const SmoothingFilterDesign& design = kSmoothingFilterDesigns[r];
            std::array<double, kSmoothingFilterMaxTaps> w{};
            DolphChebyshevWindow(design.taps, design.sidelobeDb, w.data());
            const double sum = std::accumulate(w.begin(), w.begin() + design.taps, 0.0);
            for (int k = 0; k < design.taps; ++k) {
                coeffs[r][static_cast<size_t>(k)] =
                    static_cast<float>(design.dcGain * w[static_cast<size_t>(k)] / sum);
            }
        }
    }
};

} // namespace

std::span<const float> SmoothingFilterCoeffs(int rateIndex) {
    static const SmoothingTables tables;
    const size_t r = static_cast<size_t>(std::clamp(rateIndex, 0, kSmoothingFilterCount - 1));
    return {tables.coeffs[r].data(), static_cast<size_t>(kSmoothingFilterDesigns[r].taps)};
}
