#pragma once
/// A single-channel delay of a whole number of samples, for aligning one
/// signal path with another (a detector with its repair path, a signal with
/// its look-ahead). Audio thread only, apart from create and free.
///
/// The ring is a power of two larger than the longest delay, addressed with a
/// mask. The write position moves down, so slot (pos + d) & mask holds the
/// input of d samples ago.

#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

struct DelayLine {
    float delay = 0.0f;     ///< samples, always a whole number
    int32_t intDelay = 0;   ///< the same delay as an integer
    MemArray<float> buffer; ///< the ring, size samples
    int32_t size = 0;       ///< NextPow2(max(maxDelay + 2, 3))
    int32_t mask = 0;       ///< size - 1
    int32_t pos = 0;        ///< slot the next input sample is written to
};

/// A silent line able to delay by `maxDelay` samples, set to `delay`; null when
/// allocation fails or `maxDelay` is beyond what a ring can index.
DelayLine* DelayLineCreate(int maxDelay, float delay);

/// Rounds `d` half up to whole samples: below 0 gives 0, and a delay longer
/// than the ring holds (size - 1) gives the longest it holds. Takes effect at
/// the next sample processed, with no fade.
void DelayLineSetDelay(DelayLine* line, float d);

/// out[i] = the input of intDelay samples before in[i]; silence before the
/// first input. `in` and `out` may be the same buffer.
void DelayLineProcess(DelayLine* line, const float* in, float* out, size_t n);

/// Forgets the past: the line is silent again, as when created.
void DelayLineClear(DelayLine* line);

/// Ignores null.
void DelayLineFree(DelayLine* line);
