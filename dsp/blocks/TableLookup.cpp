/*
 * Reads curves by linear interpolation, one kind by computing the index directly and the other by
 * bisection.
 */
#include "blocks/TableLookup.h"

float UniformTableLookup(const KneeTable* table, float x) {
    const float a = (x - table->x0) * table->indexScale;
    const int last = table->count - 1;
    int i = 0;
    float fraction = 0.0f;
    // Compared as floats, so that no value (NaN included) is truncated out of range.
    if (!(a >= 0.0f)) {
        i = 0;
        fraction = 0.0f;
    } else if (a < static_cast<float>(table->count)) {
        // With x0 = 0 and indexScale = 4, x = 0.6 gives a = 2.4: entry 2 plus 0.4 of its slope.
        i = static_cast<int>(a);
        fraction = a - static_cast<float>(i);
    } else {
        i = last;
        fraction = 1.0f;
    }
    return table->entries[i].value + fraction * table->entries[i].slope;
}

float BreakpointLookup(const BreakpointTable* table, float x) {
    if (table->count <= 0) {
        return 0.0f;
    }
    const Breakpoint* p = table->points;
    const int last = table->count - 1;
    if (x <= p[0].x) {
        return p[0].y;
    }
    if (x >= p[last].x) {
        return p[last].y;
    }
    int lo = 0;
    int hi = last;
    // For x a number, p[lo].x <= x < p[hi].x holds at each step, so the loop ends on two
    // neighbours a nonzero distance apart.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (p[mid].x <= x ? lo : hi) = mid;
    }
    return p[lo].y + (p[hi].y - p[lo].y) / (p[hi].x - p[lo].x) * (x - p[lo].x);
}
