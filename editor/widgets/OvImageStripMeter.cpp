#include "widgets/OvImageStripMeter.h"

#include "widgets/ImageStrip.h"

#include <algorithm>

void OvImageStripMeter::setStrip(ImageStrip* newStrip) {
    strip = newStrip;
    repaint();
}

void OvImageStripMeter::setLedStrip(ImageStrip* newLedStrip, int x, int y) {
    ledStrip = newLedStrip;
    ledX = x;
    ledY = y;
    repaint();
}

void OvImageStripMeter::setRange(float floorDb, float ceilingDb) {
    smoother.floor = floorDb;
    smoother.ceiling = ceilingDb;
}

void OvImageStripMeter::setFallStep(float dB) {
    smoother.fallStep = dB;
}

void OvImageStripMeter::setScale(const LookupPoint* points, int count) {
    scale = points != nullptr && count > 0 ? LookupTable(points, static_cast<size_t>(count)) : LookupTable();
    repaint();
}

void OvImageStripMeter::setLevel(float dB) {
    if (dB != smoother.level) {
        smoother.level = dB;
        repaint();
    }
}

float OvImageStripMeter::barPosition() const {
    const float level = smoother.level;
    const float p = !scale.empty() ? lookupPiecewiseLinear(scale, level) : 1.0f - level / smoother.floor;
    // Not a number (a floor of 0 dB) counts as the bottom.
    return p >= 0.0f ? std::min(p, 1.0f) : 0.0f;
}

void OvImageStripMeter::paint(juce::Graphics& g) {
    if (strip != nullptr) {
        const int frameCount = strip->getFrameCount();
        const int frame =
            std::min(static_cast<int>(static_cast<float>(frameCount) * barPosition()), frameCount - 1);
        strip->drawFrame(g, frame, getLocalBounds());
    }
    if (ledStrip != nullptr) {
        const bool over = smoother.level >= 0.0f;
        ledStrip->drawFrame(g, over ? 1 : 0,
                            {ledX, ledY, ledStrip->getFrameWidth(), ledStrip->getFrameHeight()});
    }
}

void OvImageStripMeter::timerCallback() {
    const Reading r = getReading();
    const float before = smoother.level;
    LevelSmootherUpdate(&smoother, std::max(r.value, r.readingFloor), r.valid);
    if (smoother.level != before) {
        repaint();
    }
}
