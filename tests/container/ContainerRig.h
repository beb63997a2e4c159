#pragma once
/// A restoration container as the processor builds and drives it: a context
/// filled in by hand, records written as the host writes them, and audio
/// processed in place, one block at a time.

#include "container/OvRestC.h"
#include "container/RestParamTable.h"

#include "common/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace rig {

using ContainerHandle = MemHandle<OvRestC, OvfxCFree>;

/// The published values of the first factory preset, "Vinyl Clean", records 18 to 28.
inline constexpr std::array<float, kRestNumPublished> kVinylClean = {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0};

/// A context of the given format; the caller owns it until `CreateEffect` takes it.
inline OvRestContext* MakeContext(OvRestC* c, float rate, int numIn, int numOut, int productId,
                                  int numSc = 0) {
    auto* ctx = static_cast<OvRestContext*>(c->NewContext());
    ctx->sampleRate = rate;
    ctx->numIn = numIn;
    ctx->numSc = numSc;
    ctx->numOut = numOut;
    ctx->productId = productId;
    return ctx;
}

struct Container {
    explicit Container(float rate = 48000.0f, int channels = 2, int productId = kPellagoProductId)
        : c(OvRestCCreate()), sampleRate(rate), numChannels(channels) {
        EXPECT_TRUE(c);
        EXPECT_TRUE(c->CreateEffect(MakeContext(c.get(), rate, channels, channels, productId)));
    }

    FxUIParam* Rec(int index) const { return c->GetUIParam(index); }
    float Value(int index) const { return FxUIParamGetValue(Rec(index)); }
    void Set(int index, float v) const { FxUIParamSetValue(Rec(index), v); }
    /// The published records, in order, as a preset is applied.
    void SetPublished(const std::array<float, kRestNumPublished>& values) const {
        for (int i = 0; i < kRestNumPublished; ++i) {
            Set(kRecFirstPublished + i, values[static_cast<size_t>(i)]);
        }
    }

    /// Processes the channels in place in calls of `block` samples.
    void Run(std::vector<sig::Signal>& io, size_t block) const {
        const size_t n = io[0].size();
        for (size_t pos = 0; pos < n; pos += block) {
            const size_t len = std::min(block, n - pos);
            float* ch[kOvfxMaxChannels] = {};
            for (size_t k = 0; k < io.size(); ++k) {
                ch[k] = io[k].data() + pos;
            }
            c->Process(ch, ch, len);
        }
    }
    /// The same signal on every channel; returns channel 0's output.
    sig::Signal RunAll(const sig::Signal& x, size_t block = 256) const {
        std::vector<sig::Signal> io(static_cast<size_t>(numChannels), x);
        Run(io, block);
        return io[0];
    }
    /// Silence, long enough for every switch to settle.
    void Settle(size_t samples = 4800) const { RunAll(sig::Signal(samples, 0.0f)); }

    ContainerHandle c;
    float sampleRate;
    int numChannels;
};

} // namespace rig
