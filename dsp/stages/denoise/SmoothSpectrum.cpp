/*
 * Each bin is averaged with a kernel whose length grows in proportion to the bin's index, so the
 * kernel is rebuilt as the loop climbs, in caller scratch that the length helper sizes for the top
 * bin, where the band is widest.
 */
#include "stages/denoise/SmoothSpectrum.h"

#include "blocks/WindowShapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr WindowKind kKernelShape = WindowKind::Hann;

/// Bins covered by the band around bin i.
size_t BandBins(size_t i, float octaves) {
    const double bin = static_cast<double>(i);
    // With octaves = 1, bin 10 gives 14.14 - 7.07 = 7.07 and so 8 bins, which the smoothing loop
    // takes down to 7.
    const double span = bin * std::exp2(octaves / 2.0) - bin * std::exp2(-octaves / 2.0);
    return static_cast<size_t>(std::floor(std::max(span, 0.0))) + 1;
}

} // namespace

size_t SmoothSpectrumKernelLength(size_t fftSize, float octaves) {
    return BandBins(fftSize / 2, octaves);
}

void SmoothSpectrumOctaves(float* out, const float* power, size_t fftSize, float octaves, float* kernel) {
    const size_t top = fftSize / 2;
    out[0] = power[0];
    size_t kernelLen = 0;
    for (size_t i = 1; i <= top; ++i) {
        const size_t span = BandBins(i, octaves);
        const size_t len = span % 2 == 1 ? span : span - 1;
        if (len != kernelLen) {
            MakeWindow(kernel, len, kKernelShape);
            double sum = 0.0;
            for (size_t m = 0; m < len; ++m) {
                sum += kernel[m];
            }
            for (size_t m = 0; m < len; ++m) {
                kernel[m] = static_cast<float>(kernel[m] / sum);
            }
            kernelLen = len;
        }
        const size_t half = len / 2;
        // The indexes are unsigned, so starting at half - i keeps i + m - half from wrapping below
        // bin 0.
        const size_t firstM = half > i ? half - i : 0;
        double acc = 0.0;
        for (size_t m = firstM; m < len && i + m - half <= top; ++m) {
            acc += static_cast<double>(kernel[m]) * power[i + m - half];
        }
        out[i] = static_cast<float>(acc);
    }
}
