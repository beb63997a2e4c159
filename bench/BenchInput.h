#pragma once
// The benchmarks' one input: music-like tones with a slow swell, a little
// hiss, a click every 100 ms or so and some crackle, the same for a seed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<float> MakeInput(float rate, double seconds, uint32_t seed) {
    const auto n = static_cast<size_t>(rate * seconds);
    std::vector<float> x(n);
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, 1e-3f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const double clickChance = 2e-4 * 48000.0 / rate; // a click every 100 ms or so at any rate
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * 3.14159265 * 0.7 * t);
        x[i] = static_cast<float>(0.3 * envelope *
                                  (std::sin(2.0 * 3.14159265 * 220.0 * t) +
                                   0.5 * std::sin(2.0 * 3.14159265 * 331.0 * t) +
                                   0.25 * std::sin(2.0 * 3.14159265 * 1250.0 * t))) +
               noise(rng);
        if (unit(rng) < clickChance) {
            x[i] += unit(rng) < 0.5f ? 0.6f : -0.6f;
        } else if (unit(rng) < 10.0 * clickChance) {
            x[i] += 0.05f * (unit(rng) - 0.5f); // crackle
        }
    }
    return x;
}
