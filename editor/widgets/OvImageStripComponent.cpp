#include "widgets/OvImageStripComponent.h"

#include "widgets/ImageStrip.h"

void OvImageStripComponent::setStrip(ImageStrip* newStrip) {
    strip = newStrip;
    repaint();
}

void OvImageStripComponent::setFrame(int newFrame) {
    if (newFrame != frame) {
        frame = newFrame;
        repaint();
    }
}

void OvImageStripComponent::paint(juce::Graphics& g) {
    if (strip != nullptr) {
        strip->drawFrame(g, frame, getLocalBounds());
    }
}
