#include "widgets/OvImageFader.h"

#include "widgets/ImageStrip.h"

#include <algorithm>

void OvImageFader::setHorizontal(bool on) {
    horizontal = on;
    refresh();
}

void OvImageFader::setOpacity(float newOpacity) {
    opacity = std::clamp(newOpacity, 0.0f, 1.0f);
    repaint();
}

void OvImageFader::setThumb(ImageStrip* strip, int frame, int width, int height) {
    thumbStrip = strip;
    thumbFrame = frame;
    thumbWidth = width;
    thumbHeight = height;
    refresh();
}

void OvImageFader::setCrossPosition(int x, int y) {
    crossX = x;
    crossY = y;
    repaint();
}

void OvImageFader::setReversed(bool on) {
    const float shown = getValue();
    reversed = on;
    setValue(shown);
}

void OvImageFader::setDefault(bool enabled, float newDefault) {
    defaultEnabled = enabled;
    defaultValue = newDefault;
}

void OvImageFader::setValue(float x) {
    const float limited = x >= 0.0f ? std::min(x, 1.0f) : 0.0f; // not a number counts as 0
    value = reversed ? 1.0f - limited : limited;
    refresh();
}

float OvImageFader::getValue() const {
    return reversed ? 1.0f - value : value;
}

int OvImageFader::travel() const {
    return horizontal ? getWidth() - thumbWidth : getHeight() - thumbHeight;
}

void OvImageFader::refresh() {
    const int position = juce::roundToInt(static_cast<float>(travel()) * value);
    (horizontal ? thumbX : thumbY) = position;
    repaint();
}

void OvImageFader::resetToDefault() {
    if (dragEnabled && defaultEnabled) {
        setValue(defaultValue);
        listeners.call([this](Listener& l) { l.faderValueChanged(this); });
    }
}

juce::Rectangle<int> OvImageFader::getThumbBounds() const {
    return horizontal ? juce::Rectangle<int>(thumbX, crossY, thumbWidth, thumbHeight)
                      : juce::Rectangle<int>(crossX, thumbY, thumbWidth, thumbHeight);
}

void OvImageFader::paint(juce::Graphics& g) {
    if (thumbStrip == nullptr) {
        return;
    }
    g.setOpacity(opacity);
    // A vertical fader's thumb is the strip's first frame.
    thumbStrip->drawFrame(g, horizontal ? thumbFrame : 0, getThumbBounds());
}

void OvImageFader::resized() {
    refresh();
}

bool OvImageFader::isFineDrag(const juce::MouseEvent& e) {
    return e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

void OvImageFader::mouseDown(const juce::MouseEvent& e) {
    if (!dragEnabled || !getThumbBounds().contains(e.getPosition())) {
        return;
    }
    drag = {true, e.position, value, isFineDrag(e)};
    listeners.call([this](Listener& l) { l.faderDragStarted(this); });
}

void OvImageFader::mouseDrag(const juce::MouseEvent& e) {
    if (!drag.dragging) {
        return;
    }
    const bool fine = isFineDrag(e);
    if (fine != drag.fineMode) {
        // Go on from here at the new rate, so that the thumb does not jump.
        drag = {true, e.position, value, fine};
    }
    const int pixels = travel();
    if (pixels > 0) {
        const float moved = horizontal ? e.position.x - drag.start.x : e.position.y - drag.start.y;
        const float perPixel = (fine ? kFineFactor : 1.0f) / static_cast<float>(pixels);
        value = std::clamp(drag.startValue + moved * perPixel, 0.0f, 1.0f);
        refresh();
    }
    listeners.call([this](Listener& l) { l.faderValueChanged(this); });
}

void OvImageFader::mouseUp(const juce::MouseEvent&) {
    if (drag.dragging) {
        drag.dragging = false;
        listeners.call([this](Listener& l) { l.faderDragEnded(this); });
    }
}
