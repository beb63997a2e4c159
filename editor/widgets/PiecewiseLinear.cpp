/*
 * Settles an empty table and the held ends first, then bisects for the two neighbouring points.
 */
#include "widgets/PiecewiseLinear.h"

#include <cstddef>

float lookupPiecewiseLinear(LookupTable table, float x) {
    if (table.empty()) {
        return x;
    }
    if (x <= table.front().in) {
        return table.front().out;
    }
    if (x >= table.back().in) {
        return table.back().out;
    }
    // For a number x, table[lo].in <= x < table[hi].in holds throughout, so the divisor below is
    // never 0.
    size_t lo = 0;
    size_t hi = table.size() - 1;
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        (x >= table[mid].in ? lo : hi) = mid;
    }
    const LookupPoint& a = table[lo];
    const LookupPoint& b = table[hi];
    return a.out + (b.out - a.out) / (b.in - a.in) * (x - a.in);
}
