#pragma once
/// The test suite's one set of signal makers and measurers. Every random
/// signal is seeded, so a failure reproduces.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sig {

using Signal = std::vector<float>;

/// Gaussian noise with the given RMS level in dBFS.
Signal Noise(size_t n, double dBfs, uint32_t seed);
/// A sine at `hz` with peak amplitude `amp`.
Signal Sine(size_t n, double hz, double sampleRate, double amp);
/// A cosine at `hz` with peak amplitude `amp`: a constant at 0 Hz, alternating
/// signs at half the sample rate.
Signal Cosine(size_t n, double hz, double sampleRate, double amp);
/// Music-like material: a few harmonic notes with attacks and decays, peak
/// near `amp`, deterministic for a seed.
Signal Music(size_t n, double sampleRate, double amp, uint32_t seed);
/// A sine sweeping exponentially from `fromHz` to `toHz` over n samples: smooth,
/// and never equal to a delayed copy of itself, so that a delay is unambiguous.
Signal Chirp(size_t n, double fromHz, double toHz, double sampleRate, double amp);
/// Adds a one-sample click of `amp` at each position.
void AddClicks(Signal& s, const std::vector<size_t>& positions, float amp);
/// Adds crackle: a dense run of random impulses of up to +-amp over `len`
/// samples from `start`.
void AddCrackle(Signal& s, size_t start, size_t len, float amp, uint32_t seed);
/// The segments one after another.
Signal Concat(std::initializer_list<Signal> segments);

/// Multiplies sample i by gainAt(i): fades, gates, envelopes.
template <class Gain>
void ApplyGain(Signal& s, Gain&& gainAt) {
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(s[i] * gainAt(i));
    }
}

double Rms(const float* x, size_t n);
double Rms(const Signal& s);
double ToDb(double lin);
/// Largest |x[i]|.
double Peak(const float* x, size_t n);
/// Largest |a[i] - b[i]| over the common length.
double MaxAbsDiff(const float* a, const float* b, size_t n);
/// Largest |x[i] - x[i - 1]|: how far a signal jumps from one sample to the next.
double MaxStep(const float* x, size_t n);
/// Largest |x[i] - 2 x[i - 1] + x[i - 2]|: a click stands out there even on a
/// loud low tone, whose own second difference is small.
double MaxSecondDifference(const float* x, size_t n);

/// Amplitude of the component of x at `hz`: twice the magnitude of its
/// correlation with e^(-i w t) over n. Exact for a whole number of cycles.
double ToneAmplitude(const float* x, size_t n, double hz, double sampleRate);
/// Mean power of the bins from `loHz` to `hiHz` over Hann-windowed frames of
/// 1024 samples. Meant for ratios: the same band of two signals.
double BandPower(const float* x, size_t n, double sampleRate, double loHz, double hiHz);
/// The lag from 0 to maxLag at which `out` best matches `in` delayed, by
/// normalised correlation; `*correlation` (optional) receives its value.
size_t BestLag(const Signal& in, const Signal& out, size_t maxLag, double* correlation = nullptr);

/// True when `out` is `in` delayed by exactly `delay` samples (zeros first),
/// sample for sample.
bool IsExactlyDelayed(const Signal& in, const Signal& out, size_t delay);
/// Largest |out[i] - in[i - delay]| (with zeros before the input starts).
double DelayedDifference(const Signal& in, const Signal& out, size_t delay);

/// Runs `process(in, out, n)` over `in` in calls of `block` samples.
template <class Process>
Signal RunInBlocks(const Signal& in, size_t block, Process&& process) {
    Signal out(in.size());
    for (size_t pos = 0; pos < in.size(); pos += block) {
        const size_t n = in.size() - pos < block ? in.size() - pos : block;
        process(in.data() + pos, out.data() + pos, n);
    }
    return out;
}

/// The gain in dB of a linear `process(in, out, n)` at `hz`: a cosine runs
/// through it for `settleSeconds` and one second more, and the output's RMS
/// over that last second is compared with the input's. -999 for silence.
/// Narrow or steep filters ring for long: give them more time to settle.
template <class Process>
double ToneGainDb(Process&& process, double hz, double sampleRate, double settleSeconds = 1.0) {
    const auto second = static_cast<size_t>(sampleRate);
    const auto settle = static_cast<size_t>(sampleRate * settleSeconds);
    const Signal in = Cosine(settle + second, hz, sampleRate, 0.5);
    Signal out(in.size());
    process(in.data(), out.data(), in.size());
    return ToDb(Rms(out.data() + settle, second) / Rms(in.data() + settle, second));
}

} // namespace sig
