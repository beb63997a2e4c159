/*
 * Makes test signals and measures what processing did to them. The makers return a new vector,
 * while the Add functions change one in place. Phases and measured sums run in double, and samples
 * are narrowed to float when stored. The measurers cover level, jumps, spectral content and delay,
 * and none keeps state between calls.
 */
#include "common/Signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sig {

Signal Noise(size_t n, double dBfs, uint32_t seed) {
    std::mt19937 rng(seed);
    // With zero mean the standard deviation equals the RMS level, so -20 dBFS gives 0.1.
    std::normal_distribution<double> gauss(0.0, std::pow(10.0, dBfs / 20.0));
    Signal s(n);
    for (float& x : s) {
        x = static_cast<float>(gauss(rng));
    }
    return s;
}

Signal Sine(size_t n, double hz, double sampleRate, double amp) {
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        // The phase comes from the index each time rather than from a running sum, so rounding
        // errors do not build up over a long signal.
        s[i] = static_cast<float>(
            amp * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
    }
    return s;
}

Signal Cosine(size_t n, double hz, double sampleRate, double amp) {
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<float>(
            amp * std::cos(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
    }
    return s;
}

Signal Music(size_t n, double sampleRate, double amp, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> acc(n, 0.0);
    const size_t noteLen = static_cast<size_t>(sampleRate * 0.25);
    // A note starts every half noteLen and lasts up to two, so up to four overlap: at 48000 Hz,
    // starts are 6000 samples apart and a note runs for 24000. The sample rate must be at least 8,
    // or the step becomes 0 and the loop never advances.
    for (size_t start = 0; start < n; start += noteLen / 2) {
        // Picks one of 24 semitones from 110 Hz upwards; the highest, 23 steps up, is about 415
        // Hz.
        const double f0 = 110.0 * std::pow(2.0, std::floor(unit(rng) * 24.0) / 12.0);
        const double decay = 3.0 + 6.0 * unit(rng);
        const size_t len = std::min(n - start, 2 * noteLen);
        for (int h = 1; h <= 6; ++h) {
            const double ha = 1.0 / h;
            const double w = 2.0 * std::numbers::pi * f0 * h / sampleRate;
            // A harmonic at or above half the sample rate would alias, and the ones after it are
            // higher still.
            if (w >= std::numbers::pi) {
                break;
            }
            for (size_t i = 0; i < len; ++i) {
                const double t = static_cast<double>(i) / sampleRate;
                const double attack = std::min(1.0, t / 0.005); // 5 ms: no click of its own
                acc[start + i] += ha * attack * std::exp(-decay * t) * std::sin(w * static_cast<double>(i));
            }
        }
    }
    const auto loudest = std::max_element(acc.begin(), acc.end(),
                                          [](double a, double b) { return std::abs(a) < std::abs(b); });
    // The floor keeps the scaling below from dividing by zero when the material is all zeros; an
    // empty signal has no loudest element to read.
    const double peak = std::max(1e-9, loudest == acc.end() ? 0.0 : std::abs(*loudest));
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<float>(acc[i] * amp / peak);
    }
    return s;
}

Signal Chirp(size_t n, double fromHz, double toHz, double sampleRate, double amp) {
    Signal s(n);
    const double duration = static_cast<double>(n) / sampleRate;
    // The frequency is fromHz * e^(k t), which reaches toHz at the end, and the phase below is its
    // integral. Both frequencies must be positive and different: equal ones make k 0 and the phase
    // 0 / 0.
    const double k = std::log(toHz / fromHz) / duration;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double phase = 2.0 * std::numbers::pi * fromHz * (std::exp(k * t) - 1.0) / k;
        s[i] = static_cast<float>(amp * std::sin(phase));
    }
    return s;
}

void AddClicks(Signal& s, const std::vector<size_t>& positions, float amp) {
    for (size_t p : positions) {
        // Positions past the end are skipped, and a repeated position adds its click again.
        if (p < s.size()) {
            s[p] += amp;
        }
    }
}

Signal Concat(std::initializer_list<Signal> segments) {
    Signal s;
    for (const Signal& segment : segments) {
        s.insert(s.end(), segment.begin(), segment.end());
    }
    return s;
}

void AddCrackle(Signal& s, size_t start, size_t len, float amp, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (size_t i = start; i < start + len && i < s.size(); ++i) {
        s[i] += amp * unit(rng);
    }
}

double Rms(const float* x, size_t n) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

double Rms(const Signal& s) {
    return Rms(s.data(), s.size());
}

double ToDb(double lin) {
    return lin > 0.0 ? 20.0 * std::log10(lin) : -999.0;
}

double Peak(const float* x, size_t n) {
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i) {
        peak = std::max(peak, std::fabs(static_cast<double>(x[i])));
    }
    return peak;
}

double MaxAbsDiff(const float* a, const float* b, size_t n) {
    double m = 0.0;
    for (size_t i = 0; i < n; ++i) {
        m = std::max(m, std::abs(static_cast<double>(a[i]) - b[i]));
    }
    return m;
}

double MaxStep(const float* x, size_t n) {
    double m = 0.0;
    for (size_t i = 1; i < n; ++i) {
        m = std::max(m, std::abs(static_cast<double>(x[i]) - x[i - 1]));
    }
    return m;
}

double ToneAmplitude(const float* x, size_t n, double hz, double sampleRate) {
    const double w = 2.0 * std::numbers::pi * hz / sampleRate;
    double re = 0.0;
    double im = 0.0;
    for (size_t i = 0; i < n; ++i) {
        re += x[i] * std::cos(w * static_cast<double>(i));
        im -= x[i] * std::sin(w * static_cast<double>(i));
    }
    // A tone of amplitude A correlates to A / 2 per sample, hence the factor 2.
    return n ? 2.0 * std::hypot(re, im) / static_cast<double>(n) : 0.0;
}

double BandPower(const float* x, size_t n, double sampleRate, double loHz, double hiHz) {
    constexpr size_t kFrame = 1024;
    const double binHz = sampleRate / kFrame;
    // Rounds inwards, so that just the bins inside the band count: at 48000 Hz a bin is 46.875 Hz
    // wide, and 1000 to 2000 Hz takes bins 22 to 42.
    const size_t lo = static_cast<size_t>(std::ceil(loHz / binHz));
    const size_t hi = std::min(static_cast<size_t>(std::floor(hiHz / binHz)), kFrame / 2);
    std::vector<double> frame(kFrame);
    double total = 0.0;
    size_t count = 0;
    // Frames do not overlap and a partial last one is left out, so fewer than 1024 samples give 0.
    for (size_t start = 0; start + kFrame <= n; start += kFrame) {
        for (size_t i = 0; i < kFrame; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame);
            frame[i] = hann * x[start + i];
        }
        for (size_t k = lo; k <= hi; ++k) {
            const double w = 2.0 * std::numbers::pi * static_cast<double>(k) / kFrame;
            double re = 0.0;
            double im = 0.0;
            for (size_t i = 0; i < kFrame; ++i) {
                re += frame[i] * std::cos(w * static_cast<double>(i));
                im -= frame[i] * std::sin(w * static_cast<double>(i));
            }
            total += re * re + im * im;
            ++count;
        }
    }
    return count ? total / static_cast<double>(count) : 0.0;
}

size_t BestLag(const Signal& in, const Signal& out, size_t maxLag, double* correlation) {
    size_t best = 0;
    // Lies below the lowest possible correlation, -1, so lag 0 is accepted first. The strict
    // comparison further down then keeps the smallest lag among equals.
    double bestCorr = -2.0;
    for (size_t lag = 0; lag <= maxLag && lag < out.size(); ++lag) {
        double xy = 0.0;
        double xx = 0.0;
        double yy = 0.0;
        // Compares just the overlap, so `in` must be at least as long as `out`. Near the end few
        // samples remain, and a single non-zero pair already correlates at 1 or -1; maxLag should
        // stay well below the length.
        for (size_t i = lag; i < out.size(); ++i) {
            const double x = in[i - lag];
            const double y = out[i];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // A silent overlap counts as uncorrelated instead of dividing by zero.
        const double corr = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
        if (corr > bestCorr) {
            bestCorr = corr;
            best = lag;
        }
    }
    if (correlation) {
        *correlation = bestCorr;
    }
    return best;
}

double MaxSecondDifference(const float* x, size_t n) {
    double m = 0.0;
    for (size_t i = 2; i < n; ++i) {
        // A lone click of 1 on silence gives 2 here, at its own centre, while a full-scale 100 Hz
        // sine at 48000 Hz gives only about 0.00017.
        m = std::max(m, std::abs(static_cast<double>(x[i]) - 2.0 * x[i - 1] + x[i - 2]));
    }
    return m;
}

double DelayedDifference(const Signal& in, const Signal& out, size_t delay) {
    double m = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        // Reads `in` up to out.size() - 1 - delay, so `in` must reach that far.
        const double expected = i < delay ? 0.0 : in[i - delay];
        m = std::max(m, std::abs(out[i] - expected));
    }
    return m;
}

bool IsExactlyDelayed(const Signal& in, const Signal& out, size_t delay) {
    for (size_t i = 0; i < out.size(); ++i) {
        const float expected = i < delay ? 0.0f : in[i - delay];
        // No tolerance: a difference in the last bit fails, and a NaN in either signal does too.
        if (out[i] != expected) {
            return false;
        }
    }
    return true;
}

} // namespace sig
