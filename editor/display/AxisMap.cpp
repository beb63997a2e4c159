/*
 * Maps values to pixels in two steps, `normalise` and then `toPixel`; `reverse` acts on the
 * position, `flip` on the rounded pixel.
 */
#include "display/AxisMap.h"

#include <algorithm>
#include <cmath>

int roundHalfAway(float x) {
    // 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

void AxisMap::set(float low, float high, int length) {
    *this = AxisMap{low, high, false, length, false, false};
}

// Logarithmic from 1 to 100, 10 lies at 0.5. Equal ends would divide by zero.
float AxisMap::normalise(float x) const {
    // The quotients are single precision, their logarithms and ratio double.
    const float f = log ? static_cast<float>(std::log(static_cast<double>(x / lo)) /
                                             std::log(static_cast<double>(hi / lo)))
                        : (x - lo) / (hi - lo);
    return reverse ? 1.0f - f : f;
}

int AxisMap::toPixel(float x) const {
    const int p = roundHalfAway(normalise(x) * static_cast<float>(pixels));
    return flip ? pixels - p : p;
}

float AxisMap::spanLow() const {
    return std::min(lo, hi);
}
