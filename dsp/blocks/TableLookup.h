#pragma once
/// Two table lookups with linear interpolation: a uniform table of values and
/// slopes (the denoiser's gain curves), and a table of breakpoints sorted by x
/// (floor curves, frequency factors). Both are pure and may run on any thread.

/// One entry of a uniform table: the value at its x and the step to the next.
struct UniformEntry {
    float value;
    float slope; ///< next value minus this one; 0 for the last entry
};

/// A curve sampled at equal steps from x0. The gain curves are read at
/// x * indexScale with indexScale = count while their entries lie 1/(count - 1)
/// apart, so they reach their last value slightly before x1.
struct KneeTable {
    float x0 = 0.0f;
    float x1 = 1.0f;
    int count = 0;
    float indexScale = 0.0f; ///< entries per unit of x
    const UniformEntry* entries = nullptr;
};

/// The entry at (x - x0) * indexScale plus the fraction of its slope. Below
/// the table: the first value; at or beyond its end: the last value plus the
/// last slope.
float UniformTableLookup(const KneeTable* table, float x);

struct Breakpoint {
    float x;
    float y;
};

struct BreakpointTable {
    const Breakpoint* points = nullptr; ///< sorted by x, no two alike
    int count = 0;
};

/// Linear between the two points around x; the end point's y outside them.
/// An empty table gives 0.
float BreakpointLookup(const BreakpointTable* table, float x);
