#pragma once
/// Window shapes for frames and kernels, computed in double and stored as
/// floats into the caller's n floats. None allocates.

#include <cstddef>

enum class WindowKind {
    Rectangular,
    Triangular,
    Hann,
};

void RectangularWindow(float* w, size_t n); ///< n ones
/// Even n: (2i + 1) / n for i < n/2; odd n: 2(i + 1) / (n + 1) for i <= (n - 1)/2;
/// mirrored for the rest.
void TriangularWindow(float* w, size_t n);
/// (1 - cos(2 pi (i + 1) / (n + 1))) / 2: symmetric, without the zero end points.
void HannWindow(float* w, size_t n);
/// The rising and the falling half of a Hann window of 2n points:
/// (1 - cos(2 pi (i + 1) / (2n + 1))) / 2 and (1 - cos(2 pi (n + i + 1) / (2n + 1))) / 2.
void HannFadeIn(float* w, size_t n);
void HannFadeOut(float* w, size_t n);

/// The window of the given kind.
void MakeWindow(float* w, size_t n, WindowKind kind);
