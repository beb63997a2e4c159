#pragma once
/// Element-wise routines over 32-bit float sample buffers. n counts samples.
/// They keep no state, allocate nothing and may run on the audio thread. The
/// element-wise forms allow dst == src; `BufferCopy` allows any overlap.

#include <cstddef>

float* BufferAllocFloats(size_t n); ///< `MemCalloc` of n floats

void BufferMultiply(float* dst, const float* src, size_t n);               ///< dst[i] *= src[i]
void BufferScaledCopy(float* dst, const float* src, size_t n, float gain); ///< dst[i] = src[i] * gain
void BufferAdd(float* dst, const float* src, size_t n);                    ///< dst[i] += src[i]
void BufferScale(float* buf, size_t n, float gain);                        ///< buf[i] *= gain
void BufferZero(float* buf, size_t n);
void BufferCopy(float* dst, const float* src, size_t n);                   ///< overlapping ranges allowed
void BufferSubtract(float* dst, const float* a, const float* b, size_t n); ///< dst[i] = a[i] - b[i]

float BufferPeakAbs(const float* buf, size_t n);    ///< largest |x|; 0 for n = 0
float BufferMeanSquare(const float* buf, size_t n); ///< sum of x^2 over n; n must not be 0

/// dst[i] = src[i], or 0 where src[i] is infinite or not a number.
void BufferCopyFinite(float* dst, const float* src, size_t n);

/// Per-channel forms over arrays of channel pointers.
void MultiBufferAdd(float* const* dst, const float* const* src, int numChannels, size_t n);
void MultiBufferZero(float* const* bufs, int numChannels, size_t n);
void MultiBufferCopyFinite(float* const* dst, const float* const* src, int numChannels, size_t n);
/// Skips a channel whose two pointers are equal.
void MultiBufferCopy(float* const* dst, const float* const* src, int numChannels, size_t n);
