/*
 * Turns one meter value into a film-strip frame and an optional over light; the value is read
 * once, so both show the same reading.
 */
#include "display/MeterStrip.h"

#include "display/MeterScale.h"
#include "display/OvMeterVal.h"

#include "widgets/ImageStrip.h"

#include <algorithm>

void drawMeterStrip(juce::Graphics& g, juce::Rectangle<int> area, OvMeterVal& value, LookupTable scale,
                    const ImageStrip& strip, const ImageStrip* indicator, juce::Point<int> indicatorAt) {
    const float dB = value.get();
    const int frames = strip.getFrameCount();
    const auto frame = static_cast<int>(meterPosition(scale, dB) * static_cast<float>(frames));
    // With 50 frames a position of 1.0 gives 50, one past the last frame, and the clamp makes it
    // 49.
    strip.drawFrame(g, std::clamp(frame, 0, frames - 1), area);
    if (indicator != nullptr) {
        const bool over = dB >= 0.0f;
        indicator->drawFrame(
            g, over ? 1 : 0,
            {indicatorAt.x, indicatorAt.y, indicator->getFrameWidth(), indicator->getFrameHeight()});
    }
}
