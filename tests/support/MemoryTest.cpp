/*
 * Checks the small helpers that the audio code rests on: allocation with replaceable hooks, buffer
 * arithmetic, the processor's denormal mode and numeric conversions. The allocation hooks and the
 * control register outlive a single test, so the tests that change them put them back before they
 * end. The buffer tests use values that floats hold exactly, which lets them compare without a
 * tolerance.
 */
#include "support/Memory.h"
#include "support/Buffers.h"
#include "support/DenormalGuard.h"
#include "support/DspMath.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace {

// A global, because a hook receives just the size and has no argument through which a counter
// could be passed. A test that reads it must set it to zero first.
int gFallbackCalls = 0;
void* NullAlloc(size_t) {
    return nullptr;
}
void* CountingFallback(size_t size) {
    ++gFallbackCalls;
    return std::malloc(size);
}

// Installs hooks for one scope. The destructor sets empty hooks and not the earlier ones, so an
// inner scope would also switch off the hooks of an outer one.
struct HookScope {
    explicit HookScope(const MemHooks& hooks) { MemSetHooks(hooks); }
    ~HookScope() { MemSetHooks({}); }
};

TEST(Memory, ExhaustedHeapGivesNullWithoutFallback) {
    HookScope scope({NullAlloc, nullptr, nullptr});
    EXPECT_EQ(MemAlloc(64), nullptr);
    EXPECT_EQ(MemCalloc(64), nullptr);
    EXPECT_FALSE(MemArray<float>(16));
}

TEST(Memory, FallbackIsTriedOnlyWhenTheFirstAllocationFails) {
    gFallbackCalls = 0;
    {
        HookScope scope({NullAlloc, CountingFallback, nullptr});
        float* p = static_cast<float*>(MemCalloc(8 * sizeof(float)));
        ASSERT_NE(p, nullptr);
        // The fallback takes its memory from malloc, which does not clear it, so the zero in the
        // last of the eight floats must come from MemCalloc itself.
        EXPECT_EQ(p[7], 0.0f);
        MemFree(p);
    }
    EXPECT_EQ(gFallbackCalls, 1);
    // The hooks are gone by now, so this allocation succeeds at the first try and the count stays
    // at 1.
    void* q = MemAlloc(8);
    EXPECT_EQ(gFallbackCalls, 1);
    MemFree(q);
    MemFree(nullptr);
}

TEST(Buffers, CopyHandlesOverlapInBothDirections) {
    std::array<float, 5> up{1, 2, 3, 4, 5};
    // The destination lies one element above the source. A plain ascending copy would read what it
    // has just written and give 1, 1, 1, 1, 1. The second half is the mirror case, where a
    // descending copy would spread the 5.
    BufferCopy(up.data() + 1, up.data(), 4);
    EXPECT_EQ(up, (std::array<float, 5>{1, 1, 2, 3, 4}));
    std::array<float, 5> down{1, 2, 3, 4, 5};
    BufferCopy(down.data(), down.data() + 1, 4);
    EXPECT_EQ(down, (std::array<float, 5>{2, 3, 4, 5, 5}));
}

TEST(Buffers, ElementWiseRoutinesWorkInPlace) {
    std::array<float, 3> a{1, 2, 3};
    BufferMultiply(a.data(), a.data(), 3);
    EXPECT_EQ(a, (std::array<float, 3>{1, 4, 9}));
    BufferAdd(a.data(), a.data(), 3);
    EXPECT_EQ(a, (std::array<float, 3>{2, 8, 18}));
    BufferScaledCopy(a.data(), a.data(), 3, 0.5f);
    EXPECT_EQ(a, (std::array<float, 3>{1, 4, 9}));
    BufferScale(a.data(), 3, 2.0f);
    EXPECT_EQ(a, (std::array<float, 3>{2, 8, 18}));
    // A count of zero must leave the buffer alone, so the first element is still 2.
    BufferZero(a.data(), 0);
    EXPECT_EQ(a[0], 2.0f);
}

TEST(Buffers, MultiCopySkipsAChannelCopiedOntoItself) {
    std::array<float, 2> left{1, 2};
    std::array<float, 2> right{3, 4};
    std::array<float, 2> dstRight{0, 0};
    float* dst[2] = {left.data(), dstRight.data()};
    const float* src[2] = {left.data(), right.data()};
    MultiBufferCopy(dst, src, 2, 2);
    EXPECT_EQ(left, (std::array<float, 2>{1, 2}));
    EXPECT_EQ(dstRight, right);
    // Channel 0 is again both source and destination, and is doubled in place to {2, 4}. In
    // channel 1, {3, 4} is added to the copy made above, which gives {6, 8}.
    MultiBufferAdd(dst, src, 2, 2);
    EXPECT_EQ(dstRight, (std::array<float, 2>{6, 8}));
    MultiBufferZero(dst, 2, 2);
    EXPECT_EQ(left, (std::array<float, 2>{0, 0}));
}

TEST(Buffers, DifferencePeakAndMeanSquare) {
    const std::array<float, 4> a{1, -3, 2, 0};
    const std::array<float, 4> b{1, 1, -1, 0.5f};
    std::array<float, 4> d{};
    BufferSubtract(d.data(), a.data(), b.data(), 4);
    EXPECT_EQ(d, (std::array<float, 4>{0, -4, 3, -0.5f}));
    EXPECT_EQ(BufferPeakAbs(a.data(), 4), 3.0f);
    EXPECT_EQ(BufferPeakAbs(a.data(), 0), 0.0f);
    // (1 + 9 + 4 + 0) / 4 = 3.5. The peak above is taken from -3, so the sign must be dropped
    // before comparing.
    EXPECT_EQ(BufferMeanSquare(a.data(), 4), 3.5f);
}

TEST(DenormalGuard, FlushesInsideAndRestoresWhateverWasThere) {
    const uint32_t original = DenormalGuardReadCsr();
    if (original == 0 && DenormalGuardReadCsr() == 0) {
        GTEST_SKIP() << "no MXCSR on this processor";
    }
    // Start from an unusual mode (round toward zero) to see it restored exactly.
    const uint32_t unusual = (original & ~kDenormalGuardMask) | 0x6000u;
    DenormalGuardWriteCsr(unusual);
    try {
        ScopedDenormalGuard guard;
        EXPECT_EQ(DenormalGuardReadCsr() & kDenormalGuardMask, kDenormalGuardMask);
        // Volatile keeps the compiler from working out the product itself, which would bypass the
        // processor's mode. The result, 1e-41, is a denormal float and would not equal zero
        // without flushing.
        volatile float tiny = 1e-38f;
        EXPECT_EQ(tiny * 1e-3f, 0.0f);
        throw std::runtime_error("leave the scope by an exception");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(DenormalGuardReadCsr(), unusual);
    // The rounding mode belongs to the thread, so later tests would calculate with it if it were
    // left in place.
    DenormalGuardWriteCsr(original);
}

TEST(DspMath, HelpersMatchTheirDefinitions) {
    EXPECT_EQ(NextPow2(0), 1);
    EXPECT_EQ(NextPow2(1), 1);
    EXPECT_EQ(NextPow2(505), 512);
    EXPECT_EQ(NextPow2(512), 512);
    // Halves go away from zero on both sides, unlike rounding to even, which would give 2 and -2.
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(2.49f), 2);
    EXPECT_DOUBLE_EQ(LinToDb(0.0), -1e10);
    EXPECT_NEAR(DbToLin(-6.0206), 0.5, 1e-5);
}

TEST(DspMath, RateIndexPicksTheNearestTableRate) {
    const struct {
        float rate;
        int index;
    } cases[] = {{1000, 0},  {8000, 0},  {11025, 0}, {12000, 0}, {12001, 1},  {44100, 4},
                 {46000, 4}, {46100, 5}, {48000, 5}, {96000, 7}, {192000, 9}, {384000, 9}};
    // The limits lie midway between neighbouring rates: 46050 between 44100 and 48000, so 46000
    // gives 4 and 46100 gives 5. At 12000 a tie goes to the lower rate. Rates beyond the ends take
    // the first or the last index.
    for (const auto& c : cases) {
        EXPECT_EQ(RateIndex10(c.rate), c.index) << c.rate;
    }
}

TEST(DspMath, RateIndex11HasAnEntryFor11025) {
    const struct {
        float rate;
        int index;
    } cases[] = {{1000, 0},  {8000, 0},  {9512, 0},  {9513, 1},  {11025, 1},   {13512, 1},
                 {22050, 3}, {44100, 5}, {48000, 6}, {96000, 8}, {192000, 10}, {384000, 10}};
    // The midpoint of 8000 and 11025 is 9512.5, hence the change between 9512 and 9513. The extra
    // entry moves the higher rates up by one: 48000 is 6 here and 5 in the table of ten.
    for (const auto& c : cases) {
        EXPECT_EQ(RateIndex11(c.rate), c.index) << c.rate;
    }
}

TEST(DspMath, SmoothingCoefIsThePeriodOverTheTimeConstant) {
    // 1 / (375 * 0.01) = 0.2667. With 0.001 s the quotient would be 2.67 and is held at 1, and a
    // time of zero also gives 1.
    EXPECT_FLOAT_EQ(SmoothingCoef(375.0f, 0.01f), 0.26666667f);
    EXPECT_EQ(SmoothingCoef(375.0f, 0.0f), 1.0f);
    EXPECT_EQ(SmoothingCoef(375.0f, 0.001f), 1.0f);
}

} // namespace
