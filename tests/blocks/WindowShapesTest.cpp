/*
 * Checks window shapes against hand-computed values, and the two Hann fades against each other.
 */
#include "blocks/WindowShapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowShapes, ShapesFollowTheirFormulas) {
    // No window touches zero at its ends. The Hann values follow sin^2(pi * (i + 1) / (n + 1)):
    // for n = 3 the first is sin^2(45 degrees) = 0.5, and a single sample gives 1.
    const struct {
        WindowKind kind;
        std::vector<float> expected;
    } cases[] = {
        {WindowKind::Rectangular, {1, 1, 1}},
        {WindowKind::Triangular, {0.25f, 0.75f, 0.75f, 0.25f}},
        {WindowKind::Triangular, {1 / 3.0f, 2 / 3.0f, 1.0f, 2 / 3.0f, 1 / 3.0f}},
        {WindowKind::Hann, {0.5f, 1.0f, 0.5f}},
        {WindowKind::Hann, {0.3454915f, 0.9045085f, 0.9045085f, 0.3454915f}},
        {WindowKind::Hann, {1.0f}},
    };
    for (const auto& c : cases) {
        // Filled with -1, which no window holds, so a sample left unwritten fails.
        std::vector<float> w(c.expected.size(), -1.0f);
        MakeWindow(w.data(), w.size(), c.kind);
        for (size_t i = 0; i < w.size(); ++i) {
            EXPECT_NEAR(w[i], c.expected[i], 1e-6f)
                << static_cast<int>(c.kind) << " n " << w.size() << " i " << i;
        }
    }
}

TEST(WindowShapes, FadesAreTheTwoHalvesOfOneHannWindow) {
    constexpr size_t kHalf = 64;
    std::vector<float> in(kHalf);
    std::vector<float> out(kHalf);
    HannFadeIn(in.data(), kHalf);
    HannFadeOut(out.data(), kHalf);
    for (size_t i = 0; i < kHalf; ++i) {
        EXPECT_NEAR(out[i], in[kHalf - 1 - i], 1e-7f);
        // The fade rises strictly and stays below 1, so the peak is not repeated where the two
        // halves meet.
        EXPECT_LT(in[i], 1.0f);
        if (i > 0) {
            EXPECT_GT(in[i], in[i - 1]);
        }
    }
    EXPECT_GT(in[kHalf - 1], 0.999f);
}

} // namespace
