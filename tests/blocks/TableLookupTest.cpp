/*
 * Checks two table readers, one over freely spaced breakpoints and one over evenly spaced entries
 * that carry their own slope, inside the table and beyond both ends.
 */
#include "blocks/TableLookup.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(BreakpointLookup, InterpolatesBetweenPointsAndHoldsTheEnds) {
    const Breakpoint points[] = {{0.70710677f, 0.53f}, {1.0f, 0.66f}, {1.2f, 0.74f}, {1.4142135f, 0.80f}};
    const BreakpointTable table{points, 4};
    // 1.1 lies halfway from 1.0 to 1.2, so y is halfway from 0.66 to 0.74.
    const struct {
        float x;
        float y;
    } cases[] = {{0.1f, 0.53f},  {0.70710677f, 0.53f}, {1.0f, 0.66f}, {1.1f, 0.70f},
                 {1.3f, 0.768f}, {1.4142135f, 0.80f},  {9.0f, 0.80f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(BreakpointLookup(&table, c.x), c.y, 1e-5f) << c.x;
    }
    const BreakpointTable empty{};
    EXPECT_EQ(BreakpointLookup(&empty, 1.0f), 0.0f);
}

TEST(UniformTableLookup, ReadsEntriesAndSlopesAndClampsAtBothEnds) {
    const UniformEntry entries[] = {{1.0f, -0.5f}, {0.5f, -0.25f}, {0.25f, 0.1f}};
    const KneeTable table{0.0f, 1.0f, 3, 3.0f, entries};
    // Position is x times 3: 0.5 gives 1.5, so entry 1 plus half its slope, 0.5 - 0.125 = 0.375.
    // At 1.0 the last entry is used with its full slope, and NaN reads as the lower end.
    const struct {
        float x;
        float y;
    } cases[] = {{-1.0f, 1.0f},
                 {0.0f, 1.0f},
                 {0.5f, 0.375f},
                 {2.0f / 3.0f, 0.25f},
                 {1.0f, 0.35f},
                 {50.0f, 0.35f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(UniformTableLookup(&table, c.x), c.y, 1e-6f) << c.x;
    }
}

} // namespace
