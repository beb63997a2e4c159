#pragma once
/// Small numeric helpers that several stages share.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

/// Smallest power of two that is at least n, and at least 1.
inline int NextPow2(int n) {
    return n <= 1 ? 1 : static_cast<int>(std::bit_ceil(static_cast<uint32_t>(n)));
}

/// Rounds half away from zero.
inline int RoundToInt(float x) {
    return static_cast<int>(std::lround(x));
}

/// 10^(dB / 20).
inline double DbToLin(double dB) {
    return std::pow(10.0, dB / 20.0);
}

/// 20 log10(x), or -1e10 for x <= 0.
inline double LinToDb(double x) {
    return x > 0.0 ? 20.0 * std::log10(x) : -1e10;
}

/// Samples in `ms` milliseconds at `sampleRate`, truncated toward zero, computed in double.
inline int SamplesTrunc(double sampleRate, double ms) {
    return static_cast<int>(sampleRate * ms / 1000.0);
}

/// Samples in `ms` milliseconds, rounded half away from zero: the product is
/// formed in double, rounded to float, then rounded to an integer.
inline int SamplesRound(double sampleRate, double ms) {
    return RoundToInt(static_cast<float>(sampleRate * ms / 1000.0));
}

/// The rates that per-rate tables are built for, lowest first.
inline constexpr float kTableRates10[10] = {8000.0f,  16000.0f, 22050.0f, 32000.0f,  44100.0f,
                                            48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

/// Index of the table rate nearest to `sampleRate`: 0 at or below the first,
/// the last at or above the last, a tie going to the lower rate.
template <size_t N>
int NearestRateIndex(float sampleRate, const float (&rates)[N]) {
    if (!(sampleRate > rates[0])) {
        return 0;
    }
    if (sampleRate >= rates[N - 1]) {
        return static_cast<int>(N - 1);
    }
    size_t lo = 0;
    size_t hi = N - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (rates[mid] <= sampleRate ? lo : hi) = mid;
    }
    const bool upperIsNearer = rates[hi] - sampleRate < sampleRate - rates[lo];
    return static_cast<int>(upperIsNearer ? hi : lo);
}

/// Nearest of the ten table rates (11025 Hz takes the 8000 Hz entry).
inline int RateIndex10(float sampleRate) {
    return NearestRateIndex(sampleRate, kTableRates10);
}

/// The rates of the spectral stages' tables: the ten above and 11025 Hz.
inline constexpr float kTableRates11[11] = {8000.0f,  11025.0f, 16000.0f, 22050.0f,  32000.0f, 44100.0f,
                                            48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};

/// Nearest of the eleven table rates.
inline int RateIndex11(float sampleRate) {
    return NearestRateIndex(sampleRate, kTableRates11);
}

/// Coefficient of a one-pole smoother updated `rate` times a second that
/// follows with time constant `seconds`: the update period over the time
/// constant, 1 (no smoothing) for a time constant shorter than one period.
inline float SmoothingCoef(float rate, float seconds) {
    const float period = 1.0f / rate;
    return period / std::max(period, seconds);
}
