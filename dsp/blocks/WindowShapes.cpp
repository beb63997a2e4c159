/*
 * Fills caller buffers with window weights; the Hann shapes share one raised cosine and differ in
 * its period and starting point.
 */
#include "blocks/WindowShapes.h"

#include <cmath>
#include <numbers>

namespace {

/// (1 - cos(2 pi k / period)) / 2 for k = first + 1 .. first + n.
void RaisedCosine(float* w, size_t n, size_t first, double period) {
    for (size_t i = 0; i < n; ++i) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(first + i + 1) / period;
        w[i] = static_cast<float>((1.0 - std::cos(phase)) / 2.0);
    }
}

} // namespace

void RectangularWindow(float* w, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        w[i] = 1.0f;
    }
}

void TriangularWindow(float* w, size_t n) {
    const double size = static_cast<double>(n);
    const bool even = n % 2 == 0;
    // Half of the points, rounded up so that an odd n gets its middle one: n = 5 gives 1/3, 2/3, 1
    // and mirrors the first two.
    for (size_t i = 0; i < (n + 1) / 2; ++i) {
        const double k = static_cast<double>(i);
        w[i] = static_cast<float>(even ? (2.0 * k + 1.0) / size : 2.0 * (k + 1.0) / (size + 1.0));
        w[n - 1 - i] = w[i];
    }
}

void HannWindow(float* w, size_t n) {
    RaisedCosine(w, n, 0, static_cast<double>(n) + 1.0);
}

void HannFadeIn(float* w, size_t n) {
    RaisedCosine(w, n, 0, 2.0 * static_cast<double>(n) + 1.0);
}

// Goes on where HannFadeIn stops: for n = 2 the period is 5, with steps 1 and 2 there and 3 and 4
// here.
void HannFadeOut(float* w, size_t n) {
    RaisedCosine(w, n, n, 2.0 * static_cast<double>(n) + 1.0);
}

void MakeWindow(float* w, size_t n, WindowKind kind) {
    switch (kind) {
    case WindowKind::Rectangular:
        RectangularWindow(w, n);
        break;
    case WindowKind::Triangular:
        TriangularWindow(w, n);
        break;
    case WindowKind::Hann:
        HannWindow(w, n);
        break;
    }
}
