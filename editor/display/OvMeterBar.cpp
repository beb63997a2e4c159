#include "display/OvMeterBar.h"

#include "display/OvMeterVal.h"

#include "config/PluginIdentity.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

OvMeterBar::OvMeterBar(const MeterBarConfig& config_, OvMeterVal* level, OvMeterVal* peak)
    : meterImage(juce::ImageFileFormat::loadFrom(getGuiFile(config_.assetName))), levelVal(level),
      peakVal(peak), config(config_),
      scale(config_.scale,
            config_.scale != nullptr ? static_cast<size_t>(std::max(config_.scaleCount, 0)) : 0) {}

OvMeterBar::~OvMeterBar() = default;

void OvMeterBar::paint(juce::Graphics& g) {
    if (!meterImage.isValid()) {
        return;
    }
    // The image's own pixels, row for row: at a larger interface scale each
    // becomes a block, never a blur.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    const int length = config.horizontalBar ? getWidth() : getHeight();
    const float scaled = meterPosition(scale, levelVal->get()) * static_cast<float>(length);
    const int p = static_cast<int>(std::lround(scaled));
    if (config.fromLevel) {
        drawSlice(g, p, length);
    } else {
        drawSlice(g, 0, p);
    }
    if (config.showPeak && peakVal != nullptr) {
        const auto q = static_cast<int>(meterPosition(scale, peakVal->get()) * static_cast<float>(length));
        if (config.fromLevel) {
            drawSlice(g, q, q + 1);
        } else {
            drawSlice(g, q - 1, q);
        }
    }
}

void OvMeterBar::drawSlice(juce::Graphics& g, int a, int b) const {
    // A slice past either end of the bar or of the image shows nothing there
    // (a peak at the bottom of the scale lies just below the bar).
    const int imageLength = config.horizontalBar ? meterImage.getWidth() : meterImage.getHeight();
    const int length = config.horizontalBar ? getWidth() : getHeight();
    a = std::max(a, 0);
    b = std::min({b, length, imageLength});
    if (a >= b) {
        return;
    }
    if (config.horizontalBar) {
        g.drawImage(meterImage, a, 0, b - a, getHeight(), a, 0, b - a, meterImage.getHeight());
    } else {
        g.drawImage(meterImage, 0, getHeight() - b, getWidth(), b - a, 0, meterImage.getHeight() - b,
                    meterImage.getWidth(), b - a);
    }
}
