#pragma once
/// The crackle remover's fixed smoothing low-passes, one for each of the ten
/// table rates (`RateIndex10`): symmetric FIRs of an even number of taps, 3 dB
/// down near 700 Hz, each a Dolph–Chebyshev window of its length and sidelobe
/// level scaled so that its taps sum to its DC gain. The stopband is
/// equiripple at the sidelobe level.
///
/// Built in double on first use (the first crackle channel's creation, on a
/// control thread) and kept as 32-bit floats for the life of the process.

#include <span>

struct SmoothingFilterDesign {
    float tableRate;   ///< Hz
    int taps;          ///< even; group delay (taps - 1) / 2 samples
    double sidelobeDb; ///< below the main lobe
    double dcGain;     ///< sum of the taps
};

inline constexpr int kSmoothingFilterCount = 10;
inline constexpr int kSmoothingFilterMaxTaps = 170;

inline constexpr SmoothingFilterDesign kSmoothingFilterDesigns[kSmoothingFilterCount] = {
    {8000.0f, 6, 32.24, 0.947623},     {16000.0f, 14, 39.51, 0.980558}, {22050.0f, 20, 41.66, 0.986460},
    {32000.0f, 30, 43.76, 0.991051},   {44100.0f, 40, 42.41, 0.988194}, {48000.0f, 44, 43.01, 0.989521},
    {88200.0f, 80, 42.90, 0.989293},   {96000.0f, 86, 42.34, 0.988035}, {176400.0f, 156, 41.96, 0.987122},
    {192000.0f, 170, 42.04, 0.987316},
};

/// The taps of the filter for `rateIndex` (clamped to 0..9), c[0] first.
/// Safe to call from several threads; the first call builds all ten.
std::span<const float> SmoothingFilterCoeffs(int rateIndex);
