#include "stages/hum/FilterDesigns.h"

#include "blocks/SteepIirDesign.h"

#include <algorithm>
#include <cmath>

namespace {

struct KindRecipe {
    const char* name;
    int maxOrder;
    bool elliptic;
};

constexpr KindRecipe kRecipes[kFilterKinds] = {
    {"60 dB/oct, 10th order elliptical", 10, true},
    {"48 dB/oct, 8th order Butterworth", 8, false},
    {"36 dB/oct, 6th order Butterworth", 6, false},
    {"24 dB/oct, 4th order Butterworth", 4, false},
};

int EllipticOrderAt(int point) {
    int order = kEllipticOrders[0].order;
    for (const EllipticOrderFrom& from : kEllipticOrders) {
        if (point >= from.firstPoint) {
            order = from.order;
        }
    }
    return order;
}

/// The order of a kind at a grid point. The Butterworth kinds never use more
/// sections than the elliptic one at the same point, whose lower orders at
/// the lowest cutoffs keep the sections well away from z = 1.
int OrderAt(const KindRecipe& recipe, int point) {
    return std::min(recipe.maxOrder, EllipticOrderAt(point));
}

double Design(const KindRecipe& recipe, int order, double edge, IirResponse response, IirSectionsOut out) {
    return recipe.elliptic ? IirDesignElliptic(order, kEllipticRippleDb, kEllipticStopDb, edge, response, out)
                           : IirDesignButterworth(order, edge, response, out);
}

void DesignSide(const KindRecipe& recipe, int point, double edge, IirResponse response,
                FilterCoefTable::Pairs& num, FilterCoefTable::Pairs& den, IirDesign& design) {
    const int order = OrderAt(recipe, point);
    const size_t offset = static_cast<size_t>(point) * 2 * kFilterMaxSections;
    const auto pairs = static_cast<size_t>(order);
    const IirSectionsOut out{std::span(num).subspan(offset, pairs), std::span(den).subspan(offset, pairs)};
    design.numSections = order / 2;
    design.num = num.data() + offset;
    design.den = den.data() + offset;
    design.gain = Design(recipe, order, edge, response, out);
}

void BuildTable(const KindRecipe& recipe, FilterCoefTable& table) {
    table.numPoints = kFilterGridPoints;
    table.numSections = 0;
    for (int k = 0; k < kFilterGridPoints; ++k) {
        const double edge = std::exp2(k / 12.0) * kFilterGridBase;
        const auto point = static_cast<size_t>(k);
        table.grid[point] = static_cast<float>(edge);
        DesignSide(recipe, k, edge, IirResponse::kLowPass, table.lowNum, table.lowDen, table.lowPass[point]);
        DesignSide(recipe, k, edge, IirResponse::kHighPass, table.highNum, table.highDen,
                   table.highPass[point]);
        table.numSections = std::max(table.numSections, table.lowPass[point].numSections);
    }
}

/// The designs live here for the rest of the process; their records point
/// into their own coefficient arrays, so the store never moves.
struct FilterDesignStore {
    std::array<FilterCoefTable, kFilterKinds> tables;
    std::array<FilterDesignEntry, kFilterKinds> entries;

    FilterDesignStore() {
        for (size_t i = 0; i < kFilterKinds; ++i) {
            BuildTable(kRecipes[i], tables[i]);
            entries[i] = {kRecipes[i].name, &tables[i]};
        }
    }
};

} // namespace

std::span<const FilterDesignEntry, kFilterKinds> FilterDesignList() {
    static const FilterDesignStore store; // built by the first caller; later callers wait for it
    return store.entries;
}

int FilterTableLookup(const FilterCoefTable* table, float hz, float sampleRate) {
    const float x = 2.0f * hz / sampleRate;
    const auto grid = std::span(table->grid).first(static_cast<size_t>(table->numPoints));
    const auto above = std::ranges::lower_bound(grid, x);
    if (above == grid.begin()) {
        return 0;
    }
    if (above == grid.end()) {
        return table->numPoints - 1;
    }
    const auto upper = static_cast<int>(above - grid.begin());
    const bool upperIsNearer = *above == x || *above - x < x - *(above - 1);
    return upperIsNearer ? upper : upper - 1;
}
