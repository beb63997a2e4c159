#pragma once
/// An image component that resamples its image once for each size and scale
/// it is drawn at, not on every repaint. The artwork is drawn at twice the
/// window's size, and the panel and the click display's grid lie under
/// everything that a timer tick repaints: resampling them on every tick cost
/// about a third of it. The copy is drawn exactly as the framework would draw
/// the image itself, and is made again when the image, the component's size
/// or the display's scale changes. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvCachedImageComponent : public juce::ImageComponent {
public:
    OvCachedImageComponent() = default;

    void paint(juce::Graphics& g) override;

private:
    juce::Image scaled;             ///< the image resampled to `drawnAt`, in device pixels
    juce::Image scaledFrom;         ///< what `scaled` was made from (shares its pixels)
    juce::Rectangle<float> drawnAt; ///< where, in the component's pixels
    float scaledFor = 0.0f;         ///< device pixels per component pixel

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvCachedImageComponent)
};
