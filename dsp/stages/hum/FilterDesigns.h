#pragma once
/// The steep filter designs of the band limiter: for each of four filter
/// kinds, a low-pass and a high-pass design at every point of a semitone grid
/// of cutoffs, so that a cutoff change costs a lookup and a crossfade instead
/// of a filter design.
///
/// The designs are computed by `FilterDesignList`'s first call, once per
/// process (some milliseconds): make that call off the audio thread, as the
/// stage's creation does. The tables never change afterwards and may be read
/// from any thread.

#include "blocks/IirCascade.h"

#include <array>
#include <cstdint>
#include <span>

inline constexpr int kFilterGridPoints = 147;
inline constexpr int kFilterMaxSections = 5;
/// Grid point k is 2^(k / 12) / 4800 of the Nyquist frequency: 5 Hz to about
/// 22988 Hz at 48000 Hz.
inline constexpr double kFilterGridBase = 1.0 / 4800.0;

/// The elliptic designs: ripple and attenuation, and the order that each part
/// of the grid uses (lower orders keep the lowest cutoffs well conditioned).
inline constexpr double kEllipticRippleDb = 0.1;
inline constexpr double kEllipticStopDb = 90.0;
struct EllipticOrderFrom {
    int firstPoint;
    int order;
};
inline constexpr EllipticOrderFrom kEllipticOrders[] = {{0, 6}, {16, 8}, {32, 10}};

/// One kind of filter at every grid point.
struct FilterCoefTable {
    int32_t numSections = 0; ///< the most that any of its designs uses
    int32_t numPoints = kFilterGridPoints;
    std::array<float, kFilterGridPoints> grid{}; ///< cutoffs, normalised to Nyquist, rising
    std::array<IirDesign, kFilterGridPoints> lowPass{};
    std::array<IirDesign, kFilterGridPoints> highPass{};

    /// The designs' coefficients, kFilterMaxSections pairs per grid point.
    using Pairs = std::array<double, 2 * kFilterMaxSections * kFilterGridPoints>;
    Pairs lowNum{};
    Pairs lowDen{};
    Pairs highNum{};
    Pairs highDen{};
};

enum FilterKind : int {
    kFilterElliptic10 = 0,
    kFilterButterworth8 = 1,
    kFilterButterworth6 = 2,
    kFilterButterworth4 = 3,
};
inline constexpr int kFilterKinds = 4;

struct FilterDesignEntry {
    const char* name;
    const FilterCoefTable* table;
};

/// The four kinds, in `FilterKind` order. The first call designs them all.
std::span<const FilterDesignEntry, kFilterKinds> FilterDesignList();

/// The grid point nearest to `hz` at `sampleRate` (the lower one on a tie;
/// the first at or below the grid, the last above it).
int FilterTableLookup(const FilterCoefTable* table, float hz, float sampleRate);
