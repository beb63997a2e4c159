#pragma once
/// How a meter bar looks: its image, its direction, how it fills, whether it
/// shows a peak line, and the scale that places a value on it. A constant
/// record that a bar copies when it is made. Also the record of the editor's
/// output meters.

#include "PelEditorLayout.h"
#include "display/MeterScale.h"
#include "widgets/PiecewiseLinear.h"

struct MeterBarConfig {
    const char* assetName;    ///< the image of a fully lit bar, in the installed "gui" folder
    bool horizontalBar;       ///< fills along the width instead of up the height
    bool fromLevel;           ///< fills from the level to the end instead of from the start to the level
    bool showPeak;            ///< draws the peak line
    const LookupPoint* scale; ///< value to bar position 0..1
    int scaleCount;
};

/// The editor's two vertical output meters, rising from the bottom with a peak line.
inline constexpr MeterBarConfig kOutputMeterConfig = {
    kMeterAsset, false, false, true, kMeterDbScale, kMeterDbScaleCount,
};
