#include "widgets/OvLookAndFeel.h"

#include "widgets/ImageStrip.h"
#include "widgets/OvSlider.h"

#include <algorithm>

void OvLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                     float sliderPosProportional, float, float, juce::Slider& slider) {
    const auto* ovSlider = dynamic_cast<const OvSlider*>(&slider);
    const ImageStrip* strip = ovSlider != nullptr ? ovSlider->getImageStrip() : nullptr;
    if (strip == nullptr || !slider.isEnabled()) {
        return;
    }
    // Truncated: each frame covers an equal share of the travel, and the end
    // itself shows the last frame. Not a number counts as the start.
    const float position = sliderPosProportional >= 0.0f ? std::min(sliderPosProportional, 1.0f) : 0.0f;
    const int frame = std::min(static_cast<int>(static_cast<float>(strip->getFrameCount()) * position),
                               strip->getFrameCount() - 1);
    strip->drawFrame(g, frame, {x, y, width, height});
}
