#include "widgets/OvImageStripSelector.h"

#include "widgets/ImageStrip.h"

#include <algorithm>

void OvImageStripSelector::setStrip(ImageStrip* newStrip, int frameCount) {
    strip = newStrip;
    count = frameCount;
    repaint();
}

void OvImageStripSelector::setCrossfading(bool on) {
    crossfading = on;
    repaint();
}

void OvImageStripSelector::setBlend(float newBlend) {
    blend = std::clamp(newBlend, 0.0f, 1.0f);
    repaint();
}

void OvImageStripSelector::setFrame(int n) {
    if (count < 1) {
        return;
    }
    const int limited = std::clamp(n, 0, count - 1);
    if (limited != frame) {
        frame = limited;
        repaint();
    }
    listeners.call([this](Listener& l) { l.selectorFrameChanged(this); });
}

void OvImageStripSelector::selectAt(juce::Point<int> p) {
    const int length = vertical ? getHeight() : getWidth();
    if (length > 0) {
        setFrame(count * (vertical ? p.y : p.x) / length);
    }
}

void OvImageStripSelector::paint(juce::Graphics& g) {
    if (strip == nullptr) {
        return;
    }
    strip->drawFrame(g, frame, getLocalBounds());
    const bool blendNext = crossfading && frame < count - 1;
    if (blendNext) {
        g.setOpacity(blend);
        strip->drawFrame(g, frame + 1, getLocalBounds());
    }
}

void OvImageStripSelector::mouseDown(const juce::MouseEvent& e) {
    selectAt(e.getPosition());
}

void OvImageStripSelector::mouseDrag(const juce::MouseEvent& e) {
    selectAt(e.getPosition());
}
