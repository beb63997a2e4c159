#pragma once
/// A single-channel direct-form FIR filter with a ring of past inputs, in 32-bit
/// floats. It can also glide its coefficients linearly over a number of samples
/// (each by its own increment) and then change its order; nothing starts such a
/// glide yet, but the path is kept complete.
///
/// Every output is summed in one fixed order, oldest input first and the
/// current input's product last, so results are the same bit for bit whatever
/// the block sizes. One thread at a time; creation allocates, nothing else does.

#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

/// Samples that the fixed path lays out after the history in one pass.
inline constexpr size_t kFirFilterBlock = 512;

struct FirFilter {
    uint64_t interpCount = 0;   ///< samples of coefficient glide still to run
    MemArray<float> history;    ///< ring of the last `order` inputs, in slots 0 to order - 1
    MemArray<float> coeffs;     ///< c[0] (current input) to c[order] (oldest input)
    MemArray<float> increments; ///< added to each coefficient after every gliding sample
    MemArray<float> scratch;    ///< history then one block of input, laid out in time order
    int newOrder = 0;           ///< order taken on when a glide ends; at most the order at creation
    int order = 0;              ///< the filter has order + 1 taps
    int position = 0;           ///< slot of the next input, which now holds the oldest
};

/// A filter of order + 1 taps (order >= 0) with cleared history, loaded with
/// `coefficients` (order + 1 values) when they are given, else all zeros. Null
/// when an allocation fails or the order is negative.
FirFilter* FirFilterCreate(int order, const float* coefficients);

/// Copies order + 1 coefficients from `b`. When the filter, its coefficients or
/// `b` is missing it copies nothing and logs an error line (order -1 for a
/// missing filter).
void FirFilterSetCoeff(FirFilter* f, const float* b);

/// Filters n samples; `in` and `out` may be the same buffer. A glide in progress
/// runs first; when it ends within the call the new order applies to the rest.
void FirFilterProcess(FirFilter* f, const float* in, float* out, size_t n);

/// Takes in n samples as `FirFilterProcess` does, glide included, without
/// forming their output: for stretches whose output would be thrown away.
/// Outside a glide it costs a copy of at most `order` samples.
void FirFilterSkip(FirFilter* f, const float* in, size_t n);

/// The two paths that `FirFilterProcess` runs. The fixed one keeps the
/// coefficients; the gliding one forms each output with the coefficients as
/// they were before that sample and then adds the increments. Neither touches
/// the glide count.
void FirFilterProcessFixed(FirFilter* f, const float* in, float* out, size_t n);
void FirFilterProcessInterp(FirFilter* f, const float* in, float* out, size_t n);

/// Takes on the new order at the end of a glide: the history keeps its newest
/// samples, with zeros before them when the order grows.
void FirFilterApplyOrder(FirFilter* f);

/// Clears the history; the coefficients, increments, glide count and orders stay.
void FirFilterReset(FirFilter* f);

/// Frees the arrays and the record; null is ignored.
void FirFilterFree(FirFilter* f);
/// Frees the arrays only; the record must not be processed afterwards.
void FirFilterFreeBuffers(FirFilter* f);
