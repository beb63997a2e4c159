#pragma once
/// A fader: a thumb drawn from a film strip that slides along the component,
/// horizontally or vertically, over a value from 0 to 1 (stored turned round
/// when `reversed`, so that the thumb position follows the stored value).
/// Dragging the thumb moves it with the mouse; with Shift, Ctrl or the right
/// button held it moves ten times finer. Listeners are told in reverse order
/// of registration, the newest first. Message thread only.

#include "widgets/OvListeners.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ImageStrip;

class OvImageFader : public juce::Component {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void faderValueChanged(OvImageFader* fader) = 0;
        virtual void faderDragStarted(OvImageFader* fader) = 0;
        virtual void faderDragEnded(OvImageFader* fader) = 0;
    };

    static constexpr float kFineFactor = 0.1f; ///< of the normal drag

    OvImageFader() = default;

    void setHorizontal(bool on);
    void setDragEnabled(bool on) { dragEnabled = on; }
    /// Of the thumb, 0 to 1.
    void setOpacity(float newOpacity);
    /// The thumb's strip (not owned), the frame a horizontal fader draws, and its size.
    void setThumb(ImageStrip* strip, int frame, int width, int height);
    /// The thumb's fixed coordinate: y of a horizontal fader, x of a vertical one.
    void setCrossPosition(int x, int y);
    void setReversed(bool on);
    /// The value that `resetToDefault` restores, when enabled.
    void setDefault(bool enabled, float value);

    /// Limited to 0..1; moves the thumb.
    void setValue(float x);
    float getValue() const;
    /// Places the thumb for the current value again.
    void refresh();
    /// When dragging and a default are both enabled: the default, and the listeners told.
    void resetToDefault();
    /// The thumb's rectangle in the component.
    juce::Rectangle<int> getThumbBounds() const;

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    /// Pixels the thumb can move.
    int travel() const;
    static bool isFineDrag(const juce::MouseEvent& e);

    struct Drag {
        bool dragging = false;
        juce::Point<float> start;
        float startValue = 0.0f; ///< stored
        bool fineMode = false;
    };

    bool horizontal = false;
    bool dragEnabled = true;
    float opacity = 1.0f;
    int thumbFrame = 0;
    ImageStrip* thumbStrip = nullptr;
    float value = 0.0f; ///< stored: turned round when `reversed`
    bool reversed = false;
    int crossX = 0;
    int crossY = 0;
    int thumbX = 0;
    int thumbY = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    OvListeners<Listener> listeners;
    Drag drag;
    bool defaultEnabled = false;
    float defaultValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvImageFader)
};
