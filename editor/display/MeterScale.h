#pragma once
/// The output meters' dB scale: where a level in dB (`in`) lies along the bar,
/// from 0 at the bottom to 1 at the top (`out`). The meter bars place their
/// values by it, and the artwork marks its points beside the meters and
/// colours the lit bar by it.

#include "widgets/PiecewiseLinear.h"

#include <iterator>

/// -96 dB and below at the bottom, 0 dB and above at the top; each sixth of
/// the bar between -96 dB and -3 dB halves the distance to 0 dB, so the loud
/// end gets the room.
inline constexpr LookupPoint kMeterDbScale[] = {
    {0.0f, -96.0f},       {1.0f / 6.0f, -48.0f}, {2.0f / 6.0f, -24.0f}, {0.5f, -12.0f},
    {4.0f / 6.0f, -6.0f}, {5.0f / 6.0f, -3.0f},  {1.0f, 0.0f},
};
inline constexpr int kMeterDbScaleCount = static_cast<int>(std::size(kMeterDbScale));
