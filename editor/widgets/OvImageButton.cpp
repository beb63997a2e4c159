#include "widgets/OvImageButton.h"

#include "widgets/ImageStrip.h"

#include <algorithm>

namespace {

/// The frame of each look for the strip layouts that buttons come in.
struct FrameMapRow {
    int frames;
    OvImageButton::FrameMap map;
};

constexpr FrameMapRow kFrameMaps[] = {
    // normal, over, down, disabled; the same toggled on
    {2, {0, 0, 1, 0, 1, 1, 1, 1}},
    {4, {0, 0, 1, 0, 2, 2, 3, 2}},
    {8, {0, 1, 2, 3, 4, 5, 6, 7}},
};

} // namespace

OvImageButton::OvImageButton(const juce::String& name) : juce::Button(name) {}

OvImageButton::~OvImageButton() = default;

void OvImageButton::setImageStrip(ImageStrip* newStrip) {
    strip = newStrip;
    if (strip != nullptr) {
        const auto* row =
            std::find_if(std::begin(kFrameMaps), std::end(kFrameMaps),
                         [this](const FrameMapRow& r) { return r.frames == strip->getFrameCount(); });
        if (row != std::end(kFrameMaps)) {
            frameMap = row->map;
        }
    }
    repaint();
}

void OvImageButton::invertFrameMap(int n) {
    for (int& frame : frameMap) {
        frame = n - frame - 1;
    }
}

void OvImageButton::setToggledFrame(int frame) {
    std::fill(frameMap.begin() + kLookOn, frameMap.end(), frame);
}

void OvImageButton::clearFrameMap() {
    frameMap.fill(0);
}

void OvImageButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    if (strip == nullptr) {
        return;
    }
    const Look look = !isEnabled()  ? (disabledAsNormal ? kLookNormal : kLookDisabled)
                      : down        ? kLookDown
                      : highlighted ? kLookOver
                                    : kLookNormal;
    const int index = look + (getToggleState() ? kLookOn : 0);
    strip->drawFrame(g, frameMap[static_cast<size_t>(index)], getLocalBounds());
}
