/*
 * Pins down the delay line's contract: which whole delay a request turns into, and that the output
 * is the input shifted by exactly that many samples. History has to survive block boundaries and a
 * change of delay, but not a clear. Noise and music are compared sample by sample, so an error of
 * one sample shows.
 */
#include "blocks/DelayLine.h"
#include "common/FailingAlloc.h"
#include "common/Signals.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using DelayLineHandle = MemHandle<DelayLine, DelayLineFree>;

sig::Signal RunWhole(DelayLine* line, const sig::Signal& in) {
    sig::Signal out(in.size());
    DelayLineProcess(line, in.data(), out.data(), in.size());
    return out;
}

TEST(DelayLine, TheInputArrivesExactlyAtTheRoundedDelayAfterSilence) {
    // Requests round to the nearest whole sample, 2.5 up to 3 and 2.4 down to 2; negative and NaN
    // requests give 0. The upper limit is the buffer size less one, not `maxDelay`: with a maximum
    // of 10 the buffer holds 16, so 15 is granted and 1e9 is cut to 15.
    const struct {
        int maxDelay;
        float delay;
        // A power of two in each case, at least 4 and larger than the maximum delay: 48000 needs
        // 65536.
        int32_t size;
        size_t heard; ///< samples of delay heard
    } cases[] = {
        {10, 10.0f, 16, 10},
        {10, 2.5f, 16, 3},
        {10, 2.4f, 16, 2},
        {10, -1.0f, 16, 0},
        {10, 0.0f, 16, 0},
        {0, 0.0f, 4, 0},
        {1, 1.0f, 4, 1},
        {-5, 0.0f, 4, 0},
        {14, 14.0f, 16, 14},
        {10, 15.0f, 16, 15},
        {10, 1e9f, 16, 15},
        {10, NAN, 16, 0},
        {48000, 48000.0f, 65536, 48000},
    };
    // Longer than the largest delay, so the 48000 case still has 22000 delayed samples to compare.
    const sig::Signal in = sig::Noise(70000, -10.0, 1);
    for (const auto& c : cases) {
        DelayLineHandle line(DelayLineCreate(c.maxDelay, c.delay));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->size, c.size) << c.maxDelay;
        EXPECT_EQ(line->intDelay, static_cast<int32_t>(c.heard)) << c.delay;
        EXPECT_EQ(line->delay, static_cast<float>(c.heard)) << c.delay;
        EXPECT_TRUE(sig::IsExactlyDelayed(in, RunWhole(line.get(), in), c.heard))
            << c.maxDelay << ", " << c.delay;
    }
}

TEST(DelayLine, ANewDelayReadsTheRecordedPastAtOnce) {
    const sig::Signal in = sig::Noise(400, -10.0, 2);
    DelayLineHandle line(DelayLineCreate(64, 64.0f));
    sig::Signal out(in.size());
    DelayLineProcess(line.get(), in.data(), out.data(), 200);
    DelayLineSetDelay(line.get(), 5.0f);
    DelayLineProcess(line.get(), in.data() + 200, out.data() + 200, 200);
    for (size_t i = 200; i < in.size(); ++i) {
        // Output 200 must be input 195, which the first call recorded while the delay was still
        // 64. The change may neither glide nor drop the history.
        ASSERT_EQ(out[i], in[i - 5]) << i;
    }
}

TEST(DelayLine, OneCallEqualsManyCallsOfAnySizeAndInPlaceEqualsSeparate) {
    const sig::Signal in = sig::Music(5000, 48000.0, 0.8, 3);
    DelayLineHandle reference(DelayLineCreate(300, 300.0f));
    const sig::Signal whole = RunWhole(reference.get(), in);
    // The sizes straddle 256 and the delay of 300, and end with the whole signal in one call.
    for (size_t block : {1, 2, 7, 255, 256, 257, 300, 301, 1024, 5000}) {
        DelayLineHandle line(DelayLineCreate(300, 300.0f));
        DelayLineHandle inPlace(DelayLineCreate(300, 300.0f));
        const sig::Signal pieces = sig::RunInBlocks(
            in, block, [&](const float* x, float* y, size_t n) { DelayLineProcess(line.get(), x, y, n); });
        sig::Signal buffer = in;
        for (size_t pos = 0; pos < buffer.size(); pos += block) {
            const size_t n = std::min(block, buffer.size() - pos);
            DelayLineProcess(inPlace.get(), buffer.data() + pos, buffer.data() + pos, n);
        }
        EXPECT_EQ(pieces, whole) << block;
        EXPECT_EQ(buffer, whole) << block;
    }
}

TEST(DelayLine, ClearForgetsThePast) {
    const sig::Signal before = sig::Noise(500, -10.0, 4);
    const sig::Signal after = sig::Noise(500, -10.0, 5);
    DelayLineHandle line(DelayLineCreate(100, 100.0f));
    RunWhole(line.get(), before);
    // Without this, the next 100 outputs would be the last 100 samples of `before` instead of
    // silence.
    DelayLineClear(line.get());
    EXPECT_TRUE(sig::IsExactlyDelayed(after, RunWhole(line.get(), after), 100));
}

TEST(DelayLine, CreationGivesNullWhenMemoryOrIndicesRunOut) {
    // The next power of two above `INT_MAX` is 2^31, which does not fit the 32-bit size.
    EXPECT_EQ(DelayLineCreate(INT_MAX, 0.0f), nullptr);
    testmem::ExpectCleanFailures([] { return DelayLineCreate(100, 50.0f); }, DelayLineFree);
    DelayLineFree(nullptr);
}

} // namespace
