#pragma once
/// A strip of `count` frames that a click or a drag steps through: the
/// component is divided into `count` equal bands along its length (down it
/// when `vertical`), and the band under the mouse is the frame shown. The
/// crossfading form also draws the next frame over it at opacity `blend`.
/// Listeners are told of every press, drag and `setFrame`, in reverse order
/// of registration, the newest first. Message thread only.

#include "widgets/OvListeners.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ImageStrip;

class OvImageStripSelector : public juce::Component {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void selectorFrameChanged(OvImageStripSelector* selector) = 0;
    };

    OvImageStripSelector() = default;

    /// The strip (not owned) and how many of its frames the selector offers.
    void setStrip(ImageStrip* newStrip, int frameCount);
    void setVertical(bool on) { vertical = on; }
    /// The crossfading form, with the next frame's opacity 0 to 1.
    void setCrossfading(bool on);
    void setBlend(float newBlend);

    /// Limited to 0..count - 1; repaints when it changes, then tells the listeners.
    void setFrame(int n);
    int getFrame() const { return frame; }

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    void selectAt(juce::Point<int> p);

    bool vertical = false;
    ImageStrip* strip = nullptr;
    int count = 0;
    int frame = 0;
    bool crossfading = false;
    float blend = 0.0f;
    OvListeners<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvImageStripSelector)
};
