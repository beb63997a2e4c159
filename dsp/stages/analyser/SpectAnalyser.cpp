/*
 * Gathers input in one ring per analysed channel and, whenever a hop of samples has come in, turns
 * the latest frame into a power spectrum in the holder, where SpectAnalyserRead picks it up. The
 * rings share one write position, and all channels go through the same work buffer in turn.
 * SpectAnalyserCreate must have succeeded before SpectAnalyserProcess runs, since an empty record
 * has a hop of 0 and the loop would not advance.
 */
#include "stages/analyser/SpectAnalyser.h"

#include "blocks/WindowShapes.h"
#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

/// Half the chain's frame length by `RateIndex11`.
constexpr int kChainHalfFrames[11] = {4096,  4096,  8192,  8192,  16384, 16384,
                                      16384, 32768, 32768, 65536, 65536};
constexpr int kChainOverlap = 2;

/// The smallest power of two at least n, doubling from 1 at most `maxDoublings` times.
int PowerOfTwoAtLeast(int n, int maxDoublings) {
    int m = 1;
    for (int i = 0; i < maxDoublings && m < n; ++i) {
        m *= 2;
    }
    return m;
}

bool Usable(const SpectAnalyserConfig& c) {
    // An overlap no larger than the frame keeps the hop at 1 or more, and an FFT no shorter than
    // the frame keeps the zero-padding length from wrapping below 0.
    return c.frameLength > 0 && c.overlap > 0 && c.overlap <= c.frameLength && c.fftSize >= c.frameLength &&
           std::has_single_bit(static_cast<uint32_t>(c.fftSize));
}

void SpectAnalyserFrame(SpectAnalyser* a) {
    const size_t frame = static_cast<size_t>(a->config.frameLength);
    const size_t fftSize = static_cast<size_t>(a->config.fftSize);
    const float scale2 = a->scale * a->scale;
    float* work = a->work.data();
    for (int r = 0; r < a->ringCount; ++r) {
        const float* ring = a->rings[r].data();
        // writePos is the slot to be overwritten next, so it holds the oldest sample. With a frame
        // of 8 and writePos 4, slots 4 to 7 are copied first, then 0 to 3, which puts the frame in
        // time order.
        const size_t firstPart = frame - a->writePos;
        BufferCopy(work, ring + a->writePos, firstPart);
        BufferCopy(work + firstPart, ring, a->writePos);
        BufferMultiply(work, a->window.data(), frame);
        // The previous transform left its spectrum in this buffer, so the tail has to be cleared
        // for every frame.
        BufferZero(work + frame, fftSize - frame);
        FftForward(a->fft.get(), work);
        PowerSpectrum(a->power.data(), work, a->bins);
        const bool merge = a->config.peakHold && SpectDataIsFresh(a->holder.get());
        SpectDataWriteScaled(a->holder.get(), a->power.data(), r, !merge, scale2);
    }
}

} // namespace

SpectAnalyserConfig SpectAnalyserConfigInit(int n) {
    // Stops at 2^30, the largest power of two an int holds. An n of 3000 gives 4096; an n of 1 or
    // less gives 1, which SpectAnalyserCreate refuses because the overlap of 2 exceeds it.
    const int m = PowerOfTwoAtLeast(n, 30);
    return {m, m, 2, false, false};
}

SpectAnalyserConfig SpectAnalyserConfigForRate(float sampleRate) {
    const int m = PowerOfTwoAtLeast(2 * kChainHalfFrames[RateIndex11(sampleRate)], 31);
    return {m, m, kChainOverlap, false, true};
}

bool SpectAnalyserCreate(SpectAnalyser* a, const SpectAnalyserConfig* config, int channels) {
    *a = SpectAnalyser{};
    // The record has already been emptied, so config must not point into it: it would read as
    // zeros and be refused.
    if (!Usable(*config) || channels < 1) {
        return false;
    }
    a->config = *config;
    // Channels beyond the second are ignored, in the average too.
    a->inputChannels = std::clamp(channels, 0, kSpectAnalyserMaxChannels);
    a->ringCount = config->sumChannels ? 1 : a->inputChannels;
    const size_t frame = static_cast<size_t>(config->frameLength);
    const size_t fftSize = static_cast<size_t>(config->fftSize);
    a->hop = frame / static_cast<size_t>(config->overlap);
    a->bins = fftSize / 2 + 1;
    // A Hann window sums to about half the frame, and a sine puts half its amplitude in the
    // positive bin, so a full-scale sine peaks at frame / 4: 8192 for a frame of 32768, which this
    // factor brings to 1.
    a->scale = 4.0f / static_cast<float>(frame);
    a->work = MemArray<float>(2 * fftSize);
    a->power = MemArray<float>(a->bins);
    a->holder.reset(SpectDataCreate({config->fftSize, a->ringCount}));
    a->window = MemArray<float>(frame);
    bool ok = a->work && a->power && a->holder && a->window;
    for (int r = 0; r < a->ringCount; ++r) {
        a->rings[r] = MemArray<float>(frame);
        ok = ok && a->rings[r];
    }
    a->fft.reset(FftCreate(kFftUnpacked, fftSize));
    // Allocation failures are caught together here, before the window is written; destroying the
    // record releases the buffers that were obtained.
    if (!ok || !a->fft) {
        SpectAnalyserDestroy(a);
        return false;
    }
    HannWindow(a->window.data(), frame);
    return true;
}

void SpectAnalyserProcess(SpectAnalyser* a, const float* const* in, size_t n) {
    const size_t ringLen = static_cast<size_t>(a->config.frameLength);
    const float average = 1.0f / static_cast<float>(a->inputChannels);
    size_t done = 0;
    while (done < n) {
        // Never runs past the end of a hop, so frames fall at the same samples whatever the block
        // size. With hop 4, hopPos 3 and n = 10 the pieces are 1, 4, 4 and 1, and three frames are
        // analysed.
        const size_t c = std::min(a->hop - a->hopPos, n - done);
        for (size_t k = 0; k < c; ++k) {
            const size_t i = done + k;
            if (a->config.sumChannels) {
                float sum = in[0][i];
                for (int ch = 1; ch < a->inputChannels; ++ch) {
                    sum += in[ch][i];
                }
                a->rings[0][a->writePos] = sum * average;
            } else {
                for (int r = 0; r < a->ringCount; ++r) {
                    a->rings[r][a->writePos] = in[r][i];
                }
            }
            a->writePos = a->writePos + 1 == ringLen ? 0 : a->writePos + 1;
        }
        a->hopPos += c;
        done += c;
        if (a->hopPos == a->hop) {
            a->hopPos = 0;
            SpectAnalyserFrame(a);
        }
    }
}

void SpectAnalyserReset(SpectAnalyser* a) {
    for (MemArray<float>& ring : a->rings) {
        ring.clear();
    }
    a->writePos = 0;
    a->hopPos = 0;
    if (a->holder) {
        SpectDataClear(a->holder.get());
    }
}

bool SpectAnalyserRead(SpectAnalyser* a, float* const* out) {
    return SpectDataRead(a->holder.get(), out);
}

SpectFormat SpectAnalyserGetFormat(const SpectAnalyser* a) {
    return {a->config.fftSize, a->ringCount};
}

void SpectAnalyserDestroy(SpectAnalyser* a) {
    *a = SpectAnalyser{};
}

SpectAnalyser* SpectAnalyserNew(const SpectAnalyserConfig* config, int channels) {
    SpectAnalyser* a = MemNew<SpectAnalyser>();
    // A failed create leaves the record empty, so only the record itself remains to be freed.
    if (a && !SpectAnalyserCreate(a, config, channels)) {
        MemDelete(a);
        return nullptr;
    }
    return a;
}

void SpectAnalyserFree(SpectAnalyser* a) {
    if (a) {
        SpectAnalyserDestroy(a);
        MemDelete(a);
    }
}
