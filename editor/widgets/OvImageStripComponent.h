#pragma once
/// One frame of a film strip, scaled to the component: the click display's
/// axis labels. It draws nothing without a strip. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

struct ImageStrip;

class OvImageStripComponent : public juce::Component {
public:
    OvImageStripComponent() = default;

    /// Not owned; null draws nothing. Repaints.
    void setStrip(ImageStrip* newStrip);
    ImageStrip* getStrip() const { return strip; }
    /// Repaints when the frame changes.
    void setFrame(int newFrame);
    int getFrame() const { return frame; }

    void paint(juce::Graphics& g) override;

private:
    ImageStrip* strip = nullptr;
    int frame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvImageStripComponent)
};
