#pragma once
/// The output meters' dB scale: where a level in dB (`in`) lies along the bar,
/// from 0 at the bottom to 1 at the top (`out`), and the lookup that places a
/// value on a meter's scale. The meter bars place their values by them, and
/// the artwork marks the scale's points beside the meters and colours the lit
/// bar by it.

#include "widgets/PiecewiseLinear.h"

#include <algorithm>
#include <cmath>
#include <iterator>

/// -96 dB and below at the bottom, 0 dB and above at the top; each sixth of
/// the bar between -96 dB and -3 dB halves the distance to 0 dB, so the loud
/// end gets the room.
inline constexpr LookupPoint kMeterDbScale[] = {
    {0.0f, -96.0f},       {1.0f / 6.0f, -48.0f}, {2.0f / 6.0f, -24.0f}, {0.5f, -12.0f},
    {4.0f / 6.0f, -6.0f}, {5.0f / 6.0f, -3.0f},  {1.0f, 0.0f},
};
inline constexpr int kMeterDbScaleCount = static_cast<int>(std::size(kMeterDbScale));

/// Where a value sits on a meter's scale, 0 to 1: clamped at both ends, and
/// a NaN at the bottom.
inline float meterPosition(LookupTable scale, float value) {
    const float position = lookupPiecewiseLinear(scale, value);
    return std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}
