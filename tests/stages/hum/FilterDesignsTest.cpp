/*
 * Checks the precomputed filter tables: how a cutoff finds its grid point, what each kind of
 * filter holds there, and that the stored sections are stable. A lookup turns hertz and sample
 * rate into an index, and that index selects matching low-pass and high-pass designs. The grid is
 * relative to the sample rate, so one table serves every rate.
 */
#include "stages/hum/FilterDesigns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const FilterCoefTable* Elliptic() {
    return FilterDesignList()[kFilterElliptic10].table;
}

TEST(FilterDesigns, CutoffsSnapToTheNearestSemitone) {
    struct Case {
        float hz;
        float rate;
        int index;
    };
    // Point k stands for 5 Hz * 2^(k / 12) at 48000 Hz. 8000 Hz gives 127.7 and snaps to 128; at
    // 44100 Hz it counts as 8707 Hz and lands on 129. Cutoffs off either end are held to 0 or 146,
    // and the last two rows lie either side of the halfway mark between points 0 and 1.
    const Case cases[] = {
        {8000.0f, 48000.0f, 128},      {40.0f, 48000.0f, 36},     {8000.0f, 44100.0f, 129},
        {8001.0f, 44100.0f, 129},      {20000.0f, 32000.0f, 146}, {20000.0f, 44100.0f, 145},
        {5.0f, 48000.0f, 0},           {1.0f, 48000.0f, 0},       {5.0f * 1.0293f, 48000.0f, 0},
        {5.0f * 1.0302f, 48000.0f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterTableLookup(Elliptic(), c.hz, c.rate), c.index) << c.hz << " Hz at " << c.rate;
    }
}

TEST(FilterDesigns, FourKindsOnASemitoneGrid) {
    struct Kind {
        const char* name;
        int numSections;
    };
    const Kind kinds[kFilterKinds] = {
        {"60 dB/oct, 10th order elliptical", 5},
        {"48 dB/oct, 8th order Butterworth", 4},
        {"36 dB/oct, 6th order Butterworth", 3},
        {"24 dB/oct, 4th order Butterworth", 2},
    };
    const auto list = FilterDesignList();
    for (size_t i = 0; i < list.size(); ++i) {
        const FilterCoefTable& table = *list[i].table;
        EXPECT_EQ(std::string(list[i].name), kinds[i].name);
        EXPECT_EQ(table.numSections, kinds[i].numSections) << kinds[i].name;
        EXPECT_EQ(table.numPoints, kFilterGridPoints);
        for (int k = 0; k < kFilterGridPoints; ++k) {
            const auto p = static_cast<size_t>(k);
            // A grid value of 1 would be half the sample rate: point 0 is 1 / 4800, which is 5 /
            // 24000.
            EXPECT_FLOAT_EQ(table.grid[p], static_cast<float>(std::exp2(k / 12.0) / 4800.0));
            // Not an equality, because the elliptic designs use fewer sections at low cutoffs.
            EXPECT_LE(table.lowPass[p].numSections, kinds[i].numSections);
            EXPECT_EQ(table.lowPass[p].numSections, table.highPass[p].numSections);
            EXPECT_GT(table.lowPass[p].gain, 0.0) << kinds[i].name << ", point " << k;
            EXPECT_GT(table.highPass[p].gain, 0.0) << kinds[i].name << ", point " << k;
        }
    }
}

TEST(FilterDesigns, TheEllipticOrderRisesWithTheCutoff) {
    struct Range {
        int first;
        int last;
        int sections;
    };
    // At 48000 Hz the steps come at about 12.6 Hz (point 16) and 31.7 Hz (point 32).
    for (const Range r : {Range{0, 15, 3}, Range{16, 31, 4}, Range{32, 146, 5}}) {
        for (int k = r.first; k <= r.last; ++k) {
            EXPECT_EQ(Elliptic()->lowPass[static_cast<size_t>(k)].numSections, r.sections) << "point " << k;
        }
    }
}

TEST(FilterDesigns, EveryDesignIsStable) {
    for (const FilterDesignEntry& entry : FilterDesignList()) {
        for (const auto* side : {&entry.table->lowPass, &entry.table->highPass}) {
            for (const IirDesign& d : *side) {
                for (int s = 0; s < d.numSections; ++s) {
                    const double a1 = d.den[2 * s];
                    const double a2 = d.den[2 * s + 1];
                    // Poles inside the unit circle: the stability triangle.
                    EXPECT_LT(a2, 1.0) << entry.name;
                    // Together with the test above this also keeps a2 over -1. For example, a1 =
                    // -1.9 passes with a2 = 0.95 but fails with 0.9, which puts a pole at exactly
                    // 1.
                    EXPECT_LT(std::abs(a1), 1.0 + a2) << entry.name;
                }
            }
        }
    }
}

} // namespace
