#pragma once
/// Fractional-octave smoothing of a power spectrum: each bin becomes the
/// weighted mean of the bins within a band `octaves` wide around it, with a
/// Hann kernel. Used once per learned noise profile; allocates nothing.

#include <cstddef>

/// Floats of kernel scratch that `SmoothSpectrumOctaves` needs for an FFT of
/// `fftSize` points and a band of `octaves`.
size_t SmoothSpectrumKernelLength(size_t fftSize, float octaves);

/// out[0] = power[0]; for bins i = 1..N/2 the kernel spans floor(i 2^(w/2) -
/// i 2^(-w/2)) + 1 bins, taken down to an odd count so that it centres on i,
/// normalised to sum 1, and bins beyond either end of the spectrum are left
/// out of the sum. `power` and `out` hold N/2 + 1 values and must differ;
/// `kernel` holds `SmoothSpectrumKernelLength` floats.
void SmoothSpectrumOctaves(float* out, const float* power, size_t fftSize, float octaves, float* kernel);
