/*
 * Holds a running peak per channel and a sample count, both shared between threads through relaxed
 * atomics. An update raises them and a read empties them by exchange; the maximum over channels is
 * built on the single read, so it empties every peak too. Peaks and count are independent:
 * clearing the peaks leaves the count.
 */
#include "blocks/PeakMeter.h"

#include "support/Memory.h"

#include <algorithm>
#include <cmath>

PeakMeter* PeakMeterCreate(int numChannels) {
    PeakMeter* m = MemNew<PeakMeter>();
    if (m) {
        // The clamp keeps every channel loop inside the fixed peak array: 12 becomes 8, -1 becomes
        // 0.
        m->numChannels = std::clamp(numChannels, 0, kPeakMeterMaxChannels);
    }
    return m;
}

void PeakMeterFree(PeakMeter* m) {
    MemDelete(m);
}

void PeakMeterUpdate(PeakMeter* m, float* const* buffers, size_t n) {
    for (int c = 0; c < m->numChannels; ++c) {
        float* x = buffers[c];
        float peak = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const float a = std::fabs(x[i]);
            peak = a > peak ? a : peak;
            if (static_cast<double>(a) < kPeakMeterDenormalFloor) {
                x[i] = 0.0f;
            }
        }
        // A reader may take the peak at any moment: raise it to this block's
        // largest sample without overwriting a reset that happened meanwhile.
        float seen = m->peak[c].load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the test repeats on the current value: with peak 0.5
        // and seen 0.3, a reset in between makes seen 0, and 0.5 is still stored.
        while (peak > seen && !m->peak[c].compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
        }
    }
    m->count.fetch_add(n, std::memory_order_relaxed);
}

float PeakMeterRead(PeakMeter* m, int channel) {
    return channel >= 0 && channel < m->numChannels
               ? m->peak[channel].exchange(0.0f, std::memory_order_relaxed)
               : 0.0f;
}

float PeakMeterReadMax(PeakMeter* m) {
    float largest = 0.0f;
    for (int c = 0; c < m->numChannels; ++c) {
        largest = std::max(largest, PeakMeterRead(m, c));
    }
    return largest;
}

void PeakMeterClear(PeakMeter* m) {
    for (int c = 0; c < m->numChannels; ++c) {
        m->peak[c].store(0.0f, std::memory_order_relaxed);
    }
}

bool PeakMeterTakeCount(PeakMeter* m) {
    return m->count.exchange(0, std::memory_order_relaxed) != 0;
}
