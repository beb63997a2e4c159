/*
 * Drives a peak envelope follower with short hand-made signals and checks its instant rise, its
 * exponential fall and what a change of release time leaves alone. The follower keeps its envelope
 * between process calls, which the tests use to set a level in one call and observe it in the
 * next.
 */
#include "blocks/PeakFollower.h"

#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using FollowerHandle = MemHandle<PeakFollower, PeakFollowerFree>;

constexpr float kRate = 48000.0f;

// Each magnitude is at least as large as the one before it, so the release never shows and every
// output must be exactly the absolute input.
TEST(PeakFollower, AttackIsInstantAndRectified) {
    FollowerHandle p(PeakFollowerCreate(kRate, 0.1f));
    const float in[] = {0.0f, 0.5f, -0.8f, 0.9f, -1.0f};
    float out[5];
    PeakFollowerProcess(p.get(), in, out, 5);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(out[2], 0.8f);
    EXPECT_EQ(out[3], 0.9f);
    EXPECT_EQ(out[4], 1.0f);
}

TEST(PeakFollower, APeakDecaysAtTheReleaseRateUntilALargerOneArrives) {
    // The pole is that of a one-pole low-pass at 1 / release Hz, so a peak
    // falls by exp(-2 pi t / release), near enough, after t seconds.
    const struct {
        float releaseSec;
        size_t samples;
    } cases[] = {{0.1f, 4800}, {0.01f, 480}, {1.0f, 24000}};
    for (const auto& c : cases) {
        FollowerHandle p(PeakFollowerCreate(kRate, c.releaseSec));
        // One sample more than the decay, so the last output lies exactly `samples` steps after
        // the peak.
        sig::Signal in(c.samples + 1, 0.0f);
        in[0] = 1.0f;
        in[c.samples / 2] = 1e-9f; // far below the decaying envelope: no effect
        sig::Signal out(in.size());
        PeakFollowerProcess(p.get(), in.data(), out.data(), in.size());
        const double t = static_cast<double>(c.samples) / kRate;
        const double expected = std::exp(-2.0 * std::numbers::pi * t / c.releaseSec);
        // Compared as a ratio because the envelope gets small: after one full release time it is
        // exp(-2 pi), about 0.0019, and an absolute tolerance of 0.01 would accept even zero.
        EXPECT_NEAR(out.back() / expected, 1.0, 0.01) << c.releaseSec;
        EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend())) << "the release only falls";

        const float louder = out.back() * 2.0f;
        float held = 0.0f;
        PeakFollowerProcess(p.get(), &louder, &held, 1);
        EXPECT_EQ(held, louder);
    }
}

TEST(PeakFollower, ANewReleaseTimeKeepsTheEnvelope) {
    FollowerHandle fast(PeakFollowerCreate(kRate, 0.01f));
    FollowerHandle slow(PeakFollowerCreate(kRate, 0.5f));
    const float one = 1.0f;
    float out = 0.0f;
    PeakFollowerProcess(fast.get(), &one, &out, 1);
    PeakFollowerProcess(slow.get(), &one, &out, 1);
    // Both envelopes already stand at 1, since the attack ignores the release time. With the same
    // time from here on, the two decays must agree bit for bit; a reset envelope would give
    // silence instead.
    PeakFollowerSetTime(fast.get(), 0.5f);
    const sig::Signal silence(1000, 0.0f);
    sig::Signal a(1000), b(1000);
    PeakFollowerProcess(fast.get(), silence.data(), a.data(), 1000);
    PeakFollowerProcess(slow.get(), silence.data(), b.data(), 1000);
    EXPECT_EQ(a, b);
}

// A release time of 0 must not upset the computation of the pole: the envelope then holds nothing
// over from earlier samples.
TEST(PeakFollower, WithoutAReleaseTimeItFollowsTheMagnitude) {
    FollowerHandle p(PeakFollowerCreate(kRate, 0.0f));
    sig::Signal in = sig::Noise(256, -6.0, 3);
    sig::Signal out(in.size());
    PeakFollowerProcess(p.get(), in.data(), out.data(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(out[i], std::fabs(in[i])) << i;
    }
}

} // namespace
