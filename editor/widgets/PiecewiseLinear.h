#pragma once
/// A piecewise-linear lookup: a table of points maps an input value onto an
/// output, interpolating between neighbours and holding the end values
/// outside the table. The meters place a level in dB on their bars with it.

#include <span>

/// One point of a lookup table; tables are ascending in `in`.
struct LookupPoint {
    float out;
    float in;
};

/// A table of at least one point, ascending in `in`; empty means no table.
using LookupTable = std::span<const LookupPoint>;

/// The table's output for x: the first point's `out` at or below its `in`,
/// the last one's at or above its `in`, linear between the two neighbouring
/// points in between. Without a table, x itself. A NaN gives NaN.
float lookupPiecewiseLinear(LookupTable table, float x);
