/*
 * Checks a gain stage that ramps towards a target over a set number of samples, and a peak meter
 * that collects maxima until they are read. Both hold state between calls: the ramp moves on only
 * by the samples processed, and reading a peak resets it. Some tests look at that state directly
 * or set it by hand to reach a particular situation.
 */
#include "blocks/RampGain.h"
#include "blocks/PeakMeter.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using RampGainHandle = MemHandle<RampGain, RampGainFree>;
using PeakMeterHandle = MemHandle<PeakMeter, PeakMeterFree>;

// Processes a block of ones in place, so the returned samples are the gain curve itself.
std::vector<float> Apply(RampGain* g, size_t n) {
    std::vector<float> ones(n, 1.0f);
    const float* in[1] = {ones.data()};
    float* out[1] = {ones.data()};
    RampGainProcess(g, in, out, n);
    return ones;
}

TEST(RampGain, ARampAdvancesOnlyWhileProcessedAndEndsExactly) {
    RampGainHandle g(RampGainCreate(1));
    EXPECT_EQ(Apply(g.get(), 4), std::vector<float>(4, 1.0f));
    RampGainSetGain(g.get(), 0.0f);
    RampGainSetRampLen(g.get(), 480);
    RampGainSetTarget(g.get(), 1.0f, true);
    const auto first = Apply(g.get(), 256);
    // Sample i of the ramp gets gain i / 480, so the block ends on 255 / 480 while the stored gain
    // already belongs to the next sample, 256 / 480. That leaves 480 - 256 = 224 steps.
    EXPECT_NEAR(first.back(), 255.0 / 480.0, 1e-5);
    EXPECT_NEAR(g->gain, 256.0 / 480.0, 1e-5);
    EXPECT_EQ(g->rampLeft, 224u);
    const auto second = Apply(g.get(), 256);
    EXPECT_EQ(g->gain, 1.0f);
    EXPECT_EQ(g->rampLeft, 0u);
    // The ramp ends inside this block; the samples after it must have exactly the target, with no
    // rounding left over from the steps.
    for (size_t i = 224; i < 256; ++i) {
        EXPECT_EQ(second[i], 1.0f);
    }
    for (size_t i = 1; i < 224; ++i) {
        EXPECT_GT(second[i], second[i - 1]);
    }
}

TEST(RampGain, ATargetTakenAtOnceEndsTheRunningRamp) {
    const struct {
        float target;
        bool ramp;
        uint64_t rampLen;
    } cases[] = {
        {0.5f, false, 480}, // asked at once
        {0.0f, true, 480},  // equal to the current gain: a bypassed +12 dB must not come back
        {0.3f, true, 0},    // no ramp length
    };
    for (const auto& c : cases) {
        RampGainHandle g(RampGainCreate(1));
        RampGainSetGain(g.get(), 0.0f);
        RampGainSetRampLen(g.get(), 480);
        RampGainSetTarget(g.get(), 4.0f, true);
        RampGainSetGain(g.get(), 0.0f); // the running ramp is left from a previous state
        g->rampLeft = 100;
        RampGainSetRampLen(g.get(), c.rampLen);
        RampGainSetTarget(g.get(), c.target, c.ramp);
        EXPECT_EQ(g->rampLeft, 0u) << c.target;
        // 64 samples are fewer than the 100 left on the old ramp, so a ramp still running towards
        // 4 would show in the last sample.
        EXPECT_EQ(Apply(g.get(), 64).back(), c.target);
    }
}

TEST(RampGain, InPlaceAndSeparateBuffersAgree) {
    RampGainHandle a(RampGainCreate(2));
    RampGainHandle b(RampGainCreate(2));
    for (RampGain* g : {a.get(), b.get()}) {
        RampGainSetRampLen(g, 100);
        RampGainSetTarget(g, 0.25f, true);
    }
    std::vector<float> l(160), r(160);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = std::sin(0.1f * static_cast<float>(i));
        r[i] = -l[i];
    }
    std::vector<float> lo(160), ro(160);
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {lo.data(), ro.data()};
    // The separate run must come first, because the in-place run overwrites `l` and `r`, which
    // then hold its result. The 160 samples cover the whole ramp of 100 and 60 at the target.
    RampGainProcess(a.get(), in, out, 160);
    float* inPlace[2] = {l.data(), r.data()};
    RampGainProcess(b.get(), inPlace, inPlace, 160);
    EXPECT_EQ(lo, l);
    EXPECT_EQ(ro, r);
}

TEST(PeakMeter, FollowsPeaksAndCleansTinySamples) {
    PeakMeterHandle m(PeakMeterCreate(10));
    // Ten channels were asked for; the count is limited to 8. It is lowered to 1 below because
    // `bufs` has only one pointer.
    EXPECT_EQ(m->numChannels, 8);
    std::vector<float> x{0.5f, -0.75f, 1e-12f, -3e-11f, NAN};
    float* bufs[1] = {x.data()};
    m->numChannels = 1;
    // The update also writes to the buffer: values as small as 3e-11 become zero, while the NaN
    // stays in place and does not disturb the peak.
    PeakMeterUpdate(m.get(), bufs, x.size());
    EXPECT_EQ(x[2], 0.0f);
    EXPECT_EQ(x[3], 0.0f);
    EXPECT_EQ(x[0], 0.5f);
    EXPECT_TRUE(std::isnan(x[4]));
    EXPECT_TRUE(PeakMeterTakeCount(m.get()));
    // The first take used up the one update, so a second finds none. Reading the peak below works
    // alike: 0.75 once, then 0.
    EXPECT_FALSE(PeakMeterTakeCount(m.get()));
    EXPECT_EQ(PeakMeterRead(m.get(), 0), 0.75f);
    EXPECT_EQ(PeakMeterRead(m.get(), 0), 0.0f);
}

TEST(PeakMeter, ReadMaxTakesEveryChannel) {
    PeakMeterHandle m(PeakMeterCreate(2));
    std::vector<float> l{0.1f, -0.2f}, r{0.9f, 0.0f};
    float* bufs[2] = {l.data(), r.data()};
    PeakMeterUpdate(m.get(), bufs, 2);
    EXPECT_EQ(PeakMeterReadMax(m.get()), 0.9f);
    // The maximum came from channel 1, yet channel 0's own peak of 0.2 was reset by the same read.
    EXPECT_EQ(PeakMeterRead(m.get(), 0), 0.0f);
}

} // namespace
