#pragma once
/// A delay shared by several channels that can change while audio runs: the
/// bypass path that keeps the dry signal in step with the latency the host
/// was told, and a look-ahead whose length follows a parameter.
///
/// A change either jumps at once or fades: the output falls to silence at the
/// old delay over fadeLen samples, then rises at the new one over fadeLen
/// more. Between two delays the ring holds the recent past, so the output at
/// the new delay is faded in at once. From delay 0 the ring holds no past (it
/// is not written while the delay is 0), so it is cleared and the input itself
/// is faded in as it enters: the output is silent for the new delay, then
/// rises. A jump from delay 0 clears the ring too, so it never replays audio
/// from before the pass-through.
///
/// Audio thread only, apart from create and free. Processing never allocates.
/// Each `MultiDelayChan` is a delay of its own; `MultiDelay` applies the same
/// operations to every one of its channels.
///
/// The ring is a power of two larger than maxDelay, addressed with a mask. The
/// indices move down, so slot (writeIndex + d) & mask holds the input of d
/// samples ago.

#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kMultiDelayDefaultFadeLen = 256; ///< samples in each half of a fade

/// A fade in progress, from `delay` to `nextDelay`.
struct MultiDelayFade {
    uint64_t nextDelay = 0; ///< samples; becomes the delay at the middle of the fade
    float gain = 1.0f;      ///< 1 down to 0 over the first half, back to 1 over the second
    float step = 0.0f;      ///< 1 / half, computed in double
    bool fromZero = false;  ///< began at delay 0: the input is faded in, not the output
    uint64_t half = 0;      ///< samples in each half: fadeLen when the fade began
    uint64_t left = 0;      ///< samples left, 2 x half at the start; 0 while no fade runs
};

/// The latest delay asked for, waiting for the next process call outside a fade.
struct MultiDelayRequest {
    bool pending = false;
    bool interp = false; ///< fade to it rather than jump
    uint64_t delay = 0;  ///< samples, already clamped to maxDelay
};

struct MultiDelayChan {
    uint64_t delay = 0;      ///< samples; 0 passes the input through and leaves the ring alone
    uint64_t maxDelay = 1;   ///< longest delay accepted, at least 1
    MemArray<float> buffer;  ///< the ring, size samples
    int32_t size = 0;        ///< NextPow2(maxDelay + 1)
    int32_t mask = 0;        ///< size - 1
    uint64_t writeIndex = 0; ///< slot the next input sample goes to
    uint64_t readIndex = 0;  ///< slot the next output comes from: (writeIndex + delay) & mask
    uint64_t fadeLen = kMultiDelayDefaultFadeLen; ///< samples in each half of the next fade
    MultiDelayFade fade;
    MultiDelayRequest request;
};

struct MultiDelay {
    int32_t numChannels = 0;
    MemArray<MultiDelayChan*> channels; ///< owned
};

/// One channel in pass-through, able to delay by max(1, maxDelay) samples;
/// null when allocation fails or the ring would be too large to index.
MultiDelayChan* MultiDelayChanCreate(int maxDelay);
/// Asks for a delay of `d` samples (below 0 counts as 0, above maxDelay as
/// maxDelay), with a fade when `interp` and fadeLen is not 0. Nothing changes
/// before the next process call; a request made during a fade waits for the
/// fade to end, and a later request replaces a waiting one.
void MultiDelayChanSetDelay(MultiDelayChan* ch, int d, bool interp);
/// Samples in each half of the fades that begin from now on; 0 makes every
/// change a jump. A fade in progress keeps its length.
void MultiDelayChanSetFadeLen(MultiDelayChan* ch, uint64_t n);
/// Silences the ring; the delay, the indices and any fade carry on.
void MultiDelayChanClear(MultiDelayChan* ch);
/// Takes a waiting request when no fade runs, then delays n samples. `in` and
/// `out` may be the same buffer. A delay of 0 costs a copy (none in place).
void MultiDelayChanProcess(MultiDelayChan* ch, const float* in, float* out, size_t n);
/// Ignores null.
void MultiDelayChanFree(MultiDelayChan* ch);

/// `numChannels` channels (none when below 1) as `MultiDelayChanCreate`; null
/// when any allocation fails, with nothing left allocated.
MultiDelay* MultiDelayCreate(int numChannels, int maxDelay);
void MultiDelaySetDelay(MultiDelay* md, int d, bool interp);
void MultiDelaySetFadeLen(MultiDelay* md, uint64_t n);
void MultiDelayClear(MultiDelay* md);
/// Channel c from in[c] to out[c]; in[c] and out[c] may be the same buffer.
void MultiDelayProcess(MultiDelay* md, const float* const* in, float* const* out, size_t n);
/// Ignores null.
void MultiDelayFree(MultiDelay* md);
