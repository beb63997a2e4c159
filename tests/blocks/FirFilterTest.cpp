/*
 * Checks FirFilter bit for bit against PlainFir, a direct one-sample-at-a-time form, over several
 * orders and block sizes. Because the comparison is on bits, the order in which products are
 * summed is part of what is tested. Further tests cover the history across skips, resets and
 * changes of order, the coefficient glide, the log lines for missing arguments and creation
 * without memory. Filter runs a signal through an existing object in blocks and does not reset it,
 * so the history of earlier calls stays in effect.
 */
#include "blocks/FirFilter.h"

#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "support/OvLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using FirHandle = MemHandle<FirFilter, FirFilterFree>;

// Order 0 has no history at all and needs its own path in the reference; the higher orders exceed
// some of the block sizes, so their history spans several calls.
constexpr int kOrders[] = {0, 1, 5, 43, 169};

std::vector<float> Coefficients(int order, uint32_t seed) {
    // A filter of order n has n + 1 coefficients, the first one for the current input.
    return sig::Noise(static_cast<size_t>(order) + 1, -6.0, seed);
}

/// The filter written the plain way, one sample at a time over a ring: the
/// products summed from the oldest input to the newest, the current input's last.
sig::Signal PlainFir(const std::vector<float>& c, const sig::Signal& in) {
    const size_t order = c.size() - 1;
    std::vector<float> ring(order, 0.0f);
    size_t position = 0;
    sig::Signal out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        float y = 0.0f;
        for (size_t t = 0; t < order; ++t) {
            // `position` marks the oldest input, which meets the last coefficient. With order 3
            // and position 1 the products are c[3] * ring[1], c[2] * ring[2] and c[1] * ring[0].
            const float product = c[order - t] * ring[(position + t) % order];
            // The first product is assigned, not added to 0: 0.0f + -0.0f gives +0.0f, which would
            // change a bit the comparison sees.
            y = t == 0 ? product : y + product;
        }
        const float current = c[0] * in[i];
        y = order == 0 ? current : y + current;
        // With order 0 the ring is empty, and the modulo below would divide by zero.
        if (order > 0) {
            ring[position] = in[i];
            position = (position + 1) % order;
        }
        out[i] = y;
    }
    return out;
}

bool BitIdentical(const sig::Signal& a, const sig::Signal& b) {
    // Comparing bytes tells -0.0f from 0.0f, which == would not. The sizes are compared first so
    // that memcmp reads no further than both buffers reach.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

sig::Signal Filter(FirFilter* f, const sig::Signal& in, size_t block) {
    return sig::RunInBlocks(in, block,
                            [f](const float* x, float* y, size_t n) { FirFilterProcess(f, x, y, n); });
}

TEST(FirFilter, AnImpulseReturnsTheCoefficientsThenSilence) {
    for (const int order : kOrders) {
        const auto c = Coefficients(order, 1);
        FirHandle f(FirFilterCreate(order, c.data()));
        ASSERT_TRUE(f);
        // 600 samples beyond the last coefficient show that the impulse leaves the history for
        // good.
        sig::Signal impulse(c.size() + 600, 0.0f);
        impulse[0] = 1.0f;
        const sig::Signal out = Filter(f.get(), impulse, impulse.size());
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], i < c.size() ? c[i] : 0.0f) << "order " << order << " sample " << i;
        }
    }
}

TEST(FirFilter, EqualsThePlainFormBitForBitAtEveryBlockSize) {
    const sig::Signal in = sig::Noise(3000, -12.0, 7);
    const size_t blocks[] = {1, 3, 64, 511, 512, 513, 1500, in.size()};
    for (const int order : kOrders) {
        const auto c = Coefficients(order, 2);
        const sig::Signal expected = PlainFir(c, in);
        for (const size_t block : blocks) {
            // A new filter for each block size, since history left from the previous run would
            // alter the first outputs.
            FirHandle f(FirFilterCreate(order, c.data()));
            EXPECT_TRUE(BitIdentical(Filter(f.get(), in, block), expected))
                << "order " << order << " block " << block;
        }
    }
}

TEST(FirFilter, FiltersInPlace) {
    const sig::Signal in = sig::Noise(1200, -12.0, 8);
    const auto c = Coefficients(43, 3);
    FirHandle f(FirFilterCreate(43, c.data()));
    sig::Signal buffer = in;
    // Input and output are the same memory, so the filter must keep the inputs it still needs
    // before overwriting them. The second call depends on the last 43 inputs of the first 700.
    FirFilterProcess(f.get(), buffer.data(), buffer.data(), 700);
    FirFilterProcess(f.get(), buffer.data() + 700, buffer.data() + 700, 500);
    EXPECT_TRUE(BitIdentical(buffer, PlainFir(c, in)));
}

TEST(FirFilter, AfterResetItBehavesAsAFreshFilter) {
    const sig::Signal warmUp = sig::Noise(777, -6.0, 9);
    const sig::Signal in = sig::Noise(900, -6.0, 10);
    for (const int order : kOrders) {
        const auto c = Coefficients(order, 4);
        FirHandle used(FirFilterCreate(order, c.data()));
        // Fills the history with unrelated signal; whatever the reset left of it would show in the
        // first `order` outputs below.
        Filter(used.get(), warmUp, 100);
        FirFilterReset(used.get());
        EXPECT_TRUE(BitIdentical(Filter(used.get(), in, 256), PlainFir(c, in))) << "order " << order;
    }
}

TEST(FirFilter, SkippedStretchesKeepTheHistoryCurrent) {
    // The output that is formed equals that of filtering everything.
    const sig::Signal in = sig::Noise(2000, -6.0, 11);
    // The stretches include ones shorter than the history, such as 3 samples at order 43, and ones
    // at either end, where one of the two process calls gets 0 samples.
    const struct {
        size_t skipFrom;
        size_t skipTo;
    } cases[] = {{0, 30}, {0, 1500}, {100, 103}, {512, 1024}, {1990, 2000}};
    for (const int order : kOrders) {
        const auto c = Coefficients(order, 5);
        const sig::Signal expected = PlainFir(c, in);
        for (const auto& skip : cases) {
            FirHandle f(FirFilterCreate(order, c.data()));
            sig::Signal out(in.size(), 0.0f);
            FirFilterProcess(f.get(), in.data(), out.data(), skip.skipFrom);
            FirFilterSkip(f.get(), in.data() + skip.skipFrom, skip.skipTo - skip.skipFrom);
            FirFilterProcess(f.get(), in.data() + skip.skipTo, out.data() + skip.skipTo,
                             in.size() - skip.skipTo);
            for (size_t i = skip.skipFrom; i < skip.skipTo; ++i) {
                // Skipping writes no output, so these samples are taken from the reference and
                // only the formed ones are really compared.
                out[i] = expected[i];
            }
            EXPECT_TRUE(BitIdentical(out, expected)) << "order " << order << " skip " << skip.skipFrom;
        }
    }
}

/// Collects the lines the log writes, bare, and restores the settings after.
class FirFilterLog : public ::testing::Test {
protected:
    void SetUp() override {
        // The writer keeps a pointer to this fixture, so TearDown has to unhook it before the
        // object is gone.
        OvLogSetWriter(&FirFilterLog::Capture, this);
        OvLogSetDecor(0);
    }
    void TearDown() override {
        OvLogSetWriter(nullptr, nullptr);
        OvLogSetDecor(kOvLogDefaultDecor);
        OvLogSetLevel(kOvLogInfo);
    }
    static void Capture(void* arg, int /*level*/, const char* line) {
        static_cast<FirFilterLog*>(arg)->lines.emplace_back(line);
    }
    static std::string Expected(const void* f, const void* b, int order) {
        char text[128];
        // How %p prints a null pointer depends on the C library, so the expected text is made with
        // the same format instead of being written out.
        std::snprintf(text, sizeof text, "FirFilterSetCoeff: f %p b %p order %d", f, b, order);
        return text;
    }
    std::vector<std::string> lines;
};

TEST_F(FirFilterLog, SettingFromNothingCopiesNothingAndLogsAnError) {
    const auto c = Coefficients(5, 6);
    FirHandle f(FirFilterCreate(5, c.data()));
    OvLogSetLevel(kOvLogError);
    FirFilterSetCoeff(f.get(), nullptr);
    // Without a filter there is no order to report, and the line carries -1 instead.
    FirFilterSetCoeff(nullptr, c.data());
    EXPECT_EQ(lines,
              (std::vector<std::string>{Expected(f.get(), nullptr, 5), Expected(nullptr, c.data(), -1)}));
    EXPECT_TRUE(std::equal(c.begin(), c.end(), f->coeffs.begin()));

    lines.clear();
    // At this level an error is no longer severe enough to be written, so the same call leaves no
    // line.
    OvLogSetLevel(kOvLogCritical);
    FirFilterSetCoeff(f.get(), nullptr);
    EXPECT_TRUE(lines.empty());
}

TEST(FirFilter, ACoefficientGlideUsesTheCoefficientsAsTheyStoodBeforeEachSample) {
    // All coefficients glide from 0 by 0.25 a sample for 4 samples, then hold at 1.
    // The impulse meets tap j at sample j, so the output shows the glide.
    constexpr int kOrder = 7;
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (const size_t block : {size_t{1}, size_t{3}, size_t{10}}) {
        // Creating with null coefficients starts them at 0, from where the glide climbs.
        FirHandle f(FirFilterCreate(kOrder, nullptr));
        std::fill(f->increments.begin(), f->increments.end(), 0.25f);
        // Counts the samples still to glide. In blocks of 3 the glide ends one sample into the
        // second call, so the count must carry over between calls.
        f->interpCount = 4;
        sig::Signal impulse(10, 0.0f);
        impulse[0] = 1.0f;
        const sig::Signal out = Filter(f.get(), impulse, block);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), expected)) << "block " << block;
        EXPECT_EQ(f->interpCount, 0u);
        EXPECT_TRUE(std::all_of(f->coeffs.begin(), f->coeffs.end(), [](float c) { return c == 1.0f; }));
    }
}

TEST(FirFilter, ANewOrderKeepsTheNewestInputs) {
    // After the glide (here with no increments) the filter runs at the new
    // order. Its history holds the newest inputs of the old one, with silence
    // before them when it grows: a fresh filter of the new order that saw only
    // those inputs gives the same output.
    const sig::Signal in = sig::Noise(600, -6.0, 12);
    constexpr size_t kGlide = 100;
    const struct {
        int order;
        int newOrder;
    } cases[] = {{3, 8}, {8, 3}, {5, 0}, {0, 4}, {6, 6}};
    for (const auto& c : cases) {
        const auto coeffs = Coefficients(c.order, 13);
        // The arrays are sized by the order given at creation, so the larger one is used, and the
        // starting order is then set by hand.
        FirHandle f(FirFilterCreate(std::max(c.order, c.newOrder), nullptr));
        f->order = c.order;
        f->newOrder = c.newOrder;
        // The call takes no length, so the order must be set first: the array holds just c.order +
        // 1 values.
        FirFilterSetCoeff(f.get(), coeffs.data());
        f->interpCount = kGlide;
        const auto newCoeffs = Coefficients(c.newOrder, 14);
        sig::Signal out(in.size());
        FirFilterProcess(f.get(), in.data(), out.data(), kGlide);
        // The glide ended within the call above and the new order is in force, so an array of
        // newOrder + 1 values fits now.
        FirFilterSetCoeff(f.get(), newCoeffs.data());
        FirFilterProcess(f.get(), in.data() + kGlide, out.data() + kGlide, in.size() - kGlide);
        EXPECT_EQ(f->order, c.newOrder);

        sig::Signal seen = in;
        // Only the inputs that both orders can hold survive. From 3 to 8, or 8 to 3, samples 0 to
        // 96 are silenced and 97 to 99 remain; from 5 to 0 all 100 go.
        std::fill_n(seen.begin(), kGlide - static_cast<size_t>(std::min(c.order, c.newOrder)), 0.0f);
        const sig::Signal expected = PlainFir(newCoeffs, seen);
        EXPECT_TRUE(std::equal(out.begin() + kGlide, out.end(), expected.begin() + kGlide))
            << c.order << " to " << c.newOrder;
    }
}

TEST(FirFilter, ANewOrderBeyondTheArraysIsHeldToThem) {
    FirHandle f(FirFilterCreate(4, nullptr));
    // Creation made room for order 4 only; taking on 9 would reach past the arrays.
    f->newOrder = 9;
    FirFilterApplyOrder(f.get());
    EXPECT_EQ(f->order, 4);
}

TEST(FirFilter, CreationThatRunsOutOfMemoryGivesNull) {
    const auto c = Coefficients(43, 15);
    testmem::ExpectCleanFailures([&] { return FirFilterCreate(43, c.data()); }, FirFilterFree);
    EXPECT_EQ(FirFilterCreate(-1, nullptr), nullptr);
}

} // namespace
