#include "stages/denoise/SmoothSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

/// Smooths over half an octave with kernel scratch of exactly the stated
/// length, on the heap, so that a read past it is caught by the sanitizers.
std::vector<float> Smooth(const std::vector<float>& power, size_t fftSize) {
    std::vector<float> kernel(SmoothSpectrumKernelLength(fftSize, 0.5f));
    std::vector<float> out(power.size(), -1.0f);
    SmoothSpectrumOctaves(out.data(), power.data(), fftSize, 0.5f, kernel.data());
    return out;
}

TEST(SmoothSpectrum, AFlatSpectrumStaysFlatAndARampStaysCentred) {
    // A symmetric kernel of sum 1 keeps a constant and a straight line as they
    // are wherever it lies wholly inside the spectrum.
    for (const size_t fftSize : {512u, 2048u, 8192u}) {
        const size_t bins = fftSize / 2 + 1;
        std::vector<float> flat(bins, 2.0f);
        std::vector<float> ramp(bins);
        for (size_t i = 0; i < bins; ++i) {
            ramp[i] = static_cast<float>(i);
        }
        const std::vector<float> smoothFlat = Smooth(flat, fftSize);
        const std::vector<float> smoothRamp = Smooth(ramp, fftSize);
        EXPECT_EQ(smoothFlat[0], 2.0f);
        // The band around bin i spans about 0.35 i bins, so it fits below bin N/2 / 1.19.
        const size_t fits = static_cast<size_t>(static_cast<double>(fftSize) / 2.0 / 1.19);
        for (size_t i = 1; i < fits; ++i) {
            ASSERT_NEAR(smoothFlat[i], 2.0f, 2e-6f) << fftSize << " bin " << i;
            ASSERT_NEAR(smoothRamp[i], static_cast<float>(i), 2e-6f * static_cast<float>(i))
                << fftSize << " bin " << i;
        }
        // Near the top the band is cut off: a flat spectrum reads low, never high or past the end.
        for (size_t i = fits; i < bins; ++i) {
            ASSERT_LE(smoothFlat[i], 2.0f + 1e-6f) << fftSize << " bin " << i;
            ASSERT_GT(smoothFlat[i], 0.5f) << fftSize << " bin " << i;
        }
    }
}

TEST(SmoothSpectrum, ALineSpreadsOverItsBandOnly) {
    constexpr size_t kFftSize = 2048;
    std::vector<float> line(kFftSize / 2 + 1, 0.0f);
    line[400] = 1.0f;
    const std::vector<float> smooth = Smooth(line, kFftSize);
    // At bin i the kernel spans floor(0.348 i) + 1 bins (odd), so bin 400
    // reaches the bins i whose half-span covers the distance |i - 400|.
    for (size_t i = 1; i < smooth.size(); ++i) {
        const double halfSpan = std::floor(std::floor(0.3483 * static_cast<double>(i)) / 2.0);
        const double distance = std::abs(static_cast<double>(i) - 400.0);
        if (distance > halfSpan + 1.0) {
            EXPECT_EQ(smooth[i], 0.0f) << i;
        }
    }
    EXPECT_GT(smooth[400], smooth[390]);
    EXPECT_GT(smooth[400], smooth[410]);
}

} // namespace
