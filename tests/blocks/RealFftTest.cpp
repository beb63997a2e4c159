/*
 * Compares a real FFT with a direct evaluation of the transform and checks that the inverse
 * restores the signal, for two ways of laying out the bins in one float buffer. Buffer places the
 * samples as each layout expects, the transform works in place, and BinOf reads a bin back
 * independently of the layout. Further tests cover refused sizes, failing memory, allocation
 * during transforms and the power of complex pairs.
 */
#include "blocks/RealFft.h"
#include "common/AllocCounter.h"
#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using FftHandle = MemHandle<RealFft, FftFree>;

/// The transform by its definition, in double.
std::vector<std::complex<double>> DirectDft(const sig::Signal& x) {
    const size_t n = x.size();
    std::vector<std::complex<double>> bins(n / 2 + 1);
    for (size_t k = 0; k < bins.size(); ++k) {
        for (size_t i = 0; i < n; ++i) {
            // Reducing k * i modulo n keeps the angle within one turn, where it loses less
            // precision: for n = 8, k = 3 and i = 5, 15 turns into 7, the same point on the
            // circle.
            const double phase =
                -2.0 * std::numbers::pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            bins[k] += static_cast<double>(x[i]) * std::polar(1.0, phase);
        }
    }
    return bins;
}

/// Bin k as the layout holds it.
std::complex<double> BinOf(const std::vector<float>& buf, size_t k, size_t n, RealFftLayout layout) {
    // Bins 0 and n / 2 of a real signal have no imaginary part, so the packed layout stores their
    // real parts together in the first pair and needs only n floats.
    if (layout == kFftPacked && k == 0) {
        return {buf[0], 0.0};
    }
    if (layout == kFftPacked && k == n / 2) {
        return {buf[1], 0.0};
    }
    return {buf[2 * k], buf[2 * k + 1]};
}

std::vector<float> Buffer(const sig::Signal& x, RealFftLayout layout) {
    // The unpacked layout needs 2n floats for n full complex bins; the samples go into the first n
    // and the rest starts at zero.
    std::vector<float> buf(layout == kFftPacked ? x.size() : 2 * x.size(), 0.0f);
    std::copy(x.begin(), x.end(), buf.begin());
    return buf;
}

constexpr RealFftLayout kLayouts[] = {kFftUnpacked, kFftPacked};

TEST(RealFft, ForwardGivesTheDefinedSpectrumInEitherLayout) {
    for (const size_t n : {4u, 8u, 512u}) {
        const sig::Signal x = sig::Noise(n, -6.0, static_cast<uint32_t>(n));
        const auto expected = DirectDft(x);
        for (const RealFftLayout layout : kLayouts) {
            FftHandle fft(FftCreate(layout, n));
            ASSERT_TRUE(fft);
            std::vector<float> buf = Buffer(x, layout);
            FftForward(fft.get(), buf.data());
            for (size_t k = 0; k <= n / 2; ++k) {
                // The tolerance grows with sqrt(n), as the bins of noise do: about 0.0023 at n =
                // 512.
                EXPECT_LT(std::abs(BinOf(buf, k, n, layout) - expected[k]), 1e-4 * std::sqrt(n))
                    << "n " << n << " layout " << layout << " bin " << k;
            }
            if (layout == kFftUnpacked) {
                EXPECT_EQ(buf[1], 0.0f);
                EXPECT_EQ(buf[n + 1], 0.0f);
                // The upper bins must be exact conjugates of the lower ones. For n = 8 and k = 1,
                // floats 14 and 15 hold bin 7, equal to float 2 and to minus float 3.
                for (size_t k = 1; k < n / 2; ++k) {
                    EXPECT_EQ(buf[2 * (n - k)], buf[2 * k]);
                    EXPECT_EQ(buf[2 * (n - k) + 1], -buf[2 * k + 1]);
                }
            }
        }
    }
}

TEST(RealFft, InverseOfForwardGivesTheSignalBackReadingOnlyTheLowerBins) {
    for (const size_t n : {4u, 512u, 2048u, 8192u, 131072u}) {
        const sig::Signal x = sig::Noise(n, -10.0, 7);
        for (const RealFftLayout layout : kLayouts) {
            FftHandle fft(FftCreate(layout, n));
            ASSERT_TRUE(fft);
            std::vector<float> buf = Buffer(x, layout);
            FftForward(fft.get(), buf.data());
            if (layout == kFftUnpacked) {
                // What the inverse must not read: the upper half and the two imaginary zeros.
                std::fill(buf.begin() + static_cast<ptrdiff_t>(n + 2), buf.end(), 1e6f);
                buf[1] = buf[n + 1] = 1e6f;
            }
            // The inverse does its own scaling, as the result is compared with the input without
            // dividing by n.
            FftInverse(fft.get(), buf.data());
            EXPECT_LT(sig::MaxAbsDiff(buf.data(), x.data(), n), 1e-5) << "n " << n << " layout " << layout;
        }
    }
}

TEST(RealFft, UnsupportedSizesGiveNoTransform) {
    // Covers sizes below 4, sizes that are not powers of two, and a power of two that is too
    // large.
    for (const uint64_t n : {0ull, 1ull, 2ull, 3ull, 6ull, 1000ull, 1ull << 25}) {
        EXPECT_EQ(FftCreate(kFftPacked, n), nullptr) << n;
    }
}

TEST(RealFft, CreationFreesWhatItMadeWhenMemoryRunsOut) {
    testmem::ExpectCleanFailures([] { return FftCreate(kFftUnpacked, 1024); }, FftFree);
}

TEST(RealFft, TransformsAllocateNothing) {
    for (const size_t n : {512u, 131072u}) {
        FftHandle fft(FftCreate(kFftUnpacked, n));
        std::vector<float> buf = Buffer(sig::Noise(n, -10.0, 3), kFftUnpacked);
        // Created after the transform and the buffer, so that their allocations are not counted.
        AllocCounter counter;
        FftForward(fft.get(), buf.data());
        FftInverse(fft.get(), buf.data());
        EXPECT_EQ(counter.count(), 0u) << n;
    }
}

TEST(RealFft, PowerIsTheSquaredMagnitudeOfEachPair) {
    const float pairs[] = {3.0f, 4.0f, -1.0f, 0.0f, 0.0f, -2.0f};
    float power[3];
    // The count is in pairs, not floats: six floats give three powers, the first 3 * 3 + 4 * 4 =
    // 25.
    PowerSpectrum(power, pairs, 3);
    EXPECT_EQ(power[0], 25.0f);
    EXPECT_EQ(power[1], 1.0f);
    EXPECT_EQ(power[2], 4.0f);
}

} // namespace
