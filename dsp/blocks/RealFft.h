#pragma once
/// The real FFT that the spectral stages share: N real samples to the N/2 + 1
/// bins of their spectrum and back, in the caller's buffer.
///
/// Sizes: a power of two from 4 to 2^24 (the stages use 512 to 131072).
/// Transform: X[k] = sum over n of x[n] e^(-2 pi i k n / N), unscaled; the
/// inverse scales by 1/N, so that `FftInverse(FftForward(x))` gives x back.
/// Spectrum layouts, as (re, im) float pairs:
///   unpacked: N pairs (2N floats). Pair k, k = 0..N/2, holds bin k, with 0 as
///             the imaginary part of bins 0 and N/2; pairs N/2 + 1..N - 1 hold
///             the conjugates of bins N/2 - 1..1, as a complex FFT gives them.
///   packed:   N/2 pairs (N floats). Pair k, k = 1..N/2 - 1, holds bin k; pair 0
///             holds (real part of bin 0, real part of bin N/2).
///
/// All memory is taken at creation; a transform neither allocates nor locks,
/// so it may run on the audio thread. One thread at a time per object.

#include <cstddef>
#include <cstdint>

enum RealFftLayout : uint64_t {
    kFftUnpacked = 0,
    kFftPacked = 1,
};

struct RealFft;

/// A transform of `size` points; null when the size is not supported or memory ran out.
RealFft* FftCreate(RealFftLayout layout, uint64_t size);
/// Transforms the N samples at the start of `buffer` and writes their spectrum
/// over them in the object's layout. `buffer` holds 2N floats when unpacked, N when packed.
void FftForward(RealFft* fft, float* buffer);
/// Reads bins 0..N/2 from `buffer` in the object's layout (the imaginary parts
/// of bins 0 and N/2 and the unpacked upper half are ignored) and writes the N
/// samples of their inverse transform, times 1/N, at the start of `buffer`.
void FftInverse(RealFft* fft, float* buffer);
/// Ignores null.
void FftFree(RealFft* fft);

/// power[k] = re^2 + im^2 of the first `bins` (re, im) pairs.
void PowerSpectrum(float* power, const float* pairs, size_t bins);
