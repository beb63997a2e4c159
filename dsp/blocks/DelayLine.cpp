/*
 * Delays one channel by a whole number of samples through a power-of-two ring that is walked
 * downwards. Creation sizes the ring and setting the delay limits it to what the ring holds;
 * processing relies on both and only masks its indices.
 */
#include "blocks/DelayLine.h"

#include "support/DspMath.h"

#include <algorithm>
#include <cmath>

namespace {
/// The largest ring whose size and indices fit the record's 32-bit fields.
constexpr int64_t kLargestRing = int64_t{1} << 30;
} // namespace

DelayLine* DelayLineCreate(int maxDelay, float delay) {
    // Summed in 64 bits, so the largest int cannot overflow. A maxDelay of 100 needs 102 slots and
    // gets a ring of 128 with mask 127.
    const int64_t needed = std::max(int64_t{maxDelay} + 2, int64_t{3});
    if (needed > kLargestRing) {
        return nullptr;
    }
    DelayLine* line = MemNew<DelayLine>();
    if (!line) {
        return nullptr;
    }
    line->size = NextPow2(static_cast<int>(needed));
    line->mask = line->size - 1;
    line->buffer = MemArray<float>(static_cast<size_t>(line->size));
    if (!line->buffer) {
        DelayLineFree(line);
        return nullptr;
    }
    DelayLineSetDelay(line, delay);
    return line;
}

void DelayLineSetDelay(DelayLine* line, float d) {
    const double rounded = std::trunc(static_cast<double>(d) + 0.5);
    const double longest = static_cast<double>(line->size - 1);
    // Written so that NaN, like a negative delay, gives none.
    const double whole = d >= 0.0f ? std::min(rounded, longest) : 0.0;
    line->intDelay = static_cast<int32_t>(whole);
    line->delay = static_cast<float>(line->intDelay);
}

void DelayLineProcess(DelayLine* line, const float* in, float* out, size_t n) {
    float* ring = line->buffer.data();
    const int32_t mask = line->mask;
    const int32_t delay = line->intDelay;
    int32_t pos = line->pos;
    for (size_t i = 0; i < n; ++i) {
        // Writing before reading makes a delay of 0 return the current sample, and storing in[i]
        // before out[i] is written is what allows in-place use.
        ring[pos] = in[i];
        out[i] = ring[(pos + delay) & mask];
        pos = (pos - 1) & mask;
    }
    line->pos = pos;
}

void DelayLineClear(DelayLine* line) {
    line->buffer.clear();
    line->pos = 0;
}

void DelayLineFree(DelayLine* line) {
    MemDelete(line);
}
