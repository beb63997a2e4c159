/*
 * Plain loops over samples, with the multi-channel forms calling the single-channel routine once
 * per channel pointer. The same n applies to every channel, and a count of 0 leaves the buffers
 * untouched.
 */
#include "support/Buffers.h"

#include "support/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float* BufferAllocFloats(size_t n) {
    return static_cast<float*>(MemCalloc(n * sizeof(float)));
}

void BufferMultiply(float* dst, const float* src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] *= src[i];
    }
}

void BufferScaledCopy(float* dst, const float* src, size_t n, float gain) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = src[i] * gain;
    }
}

void BufferAdd(float* dst, const float* src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] += src[i];
    }
}

void BufferScale(float* buf, size_t n, float gain) {
    for (size_t i = 0; i < n; ++i) {
        buf[i] *= gain;
    }
}

void BufferZero(float* buf, size_t n) {
    // The C library does not allow a null pointer here even for zero bytes, so an empty buffer
    // skips the call.
    if (n > 0) {
        std::memset(buf, 0, n * sizeof(float));
    }
}

void BufferCopy(float* dst, const float* src, size_t n) {
    // `memmove` keeps overlapping ranges correct, which `memcpy` would not.
    if (n > 0 && dst != src) {
        std::memmove(dst, src, n * sizeof(float));
    }
}

void BufferSubtract(float* dst, const float* a, const float* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = a[i] - b[i];
    }
}

float BufferPeakAbs(const float* buf, size_t n) {
    float peak = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        // The argument order matters: a sample that is not a number fails the comparison and
        // `peak` is kept. For 0.5, -0.8 and NaN the result is 0.8; an infinite sample gives
        // infinity.
        peak = std::max(peak, std::abs(buf[i]));
    }
    return peak;
}

// The samples 1, -1, 2 and 0 give 6 / 4 = 1.5. One NaN sample makes the whole result NaN.
float BufferMeanSquare(const float* buf, size_t n) {
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        sum += buf[i] * buf[i];
    }
    return sum / static_cast<float>(n);
}

void BufferCopyFinite(float* dst, const float* src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const float x = src[i];
        // Only the bad sample is replaced: 1, NaN, infinity, -2 becomes 1, 0, 0, -2.
        dst[i] = std::isfinite(x) ? x : 0.0f;
    }
}

void MultiBufferCopyFinite(float* const* dst, const float* const* src, int numChannels, size_t n) {
    for (int c = 0; c < numChannels; ++c) {
        BufferCopyFinite(dst[c], src[c], n);
    }
}

void MultiBufferAdd(float* const* dst, const float* const* src, int numChannels, size_t n) {
    for (int c = 0; c < numChannels; ++c) {
        BufferAdd(dst[c], src[c], n);
    }
}

void MultiBufferZero(float* const* bufs, int numChannels, size_t n) {
    for (int c = 0; c < numChannels; ++c) {
        BufferZero(bufs[c], n);
    }
}

void MultiBufferCopy(float* const* dst, const float* const* src, int numChannels, size_t n) {
    for (int c = 0; c < numChannels; ++c) {
        BufferCopy(dst[c], src[c], n);
    }
}
