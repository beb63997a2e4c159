#pragma once
/// A button drawn from a film strip: its state (normal, mouse over, pressed,
/// disabled) and its toggle state pick the frame through `frameMap`, which
/// attaching a strip of 2, 4 or 8 frames fills. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

struct ImageStrip;

class OvImageButton : public juce::Button {
public:
    /// The looks that index `frameMap`; `kLookOn` is added while the toggle state is on.
    enum Look : int {
        kLookNormal = 0,
        kLookOver = 1,
        kLookDown = 2,
        kLookDisabled = 3,
        kLookOn = 4,
    };
    static constexpr int kNumLooks = 8;
    using FrameMap = std::array<int, kNumLooks>;

    explicit OvImageButton(const juce::String& name);
    ~OvImageButton() override;

    /// Not owned. A strip of 2, 4 or 8 frames sets the frame map for that
    /// layout; any other leaves the map as it was.
    void setImageStrip(ImageStrip* newStrip);
    ImageStrip* getImageStrip() const { return strip; }
    /// When set, a disabled button draws its normal look.
    void setDisabledAsNormal(bool on) { disabledAsNormal = on; }
    const FrameMap& getFrameMap() const { return frameMap; }
    /// For strips stored in reverse order: every entry becomes n - entry - 1.
    void invertFrameMap(int n);
    /// The four toggled-on looks show frame `frame`.
    void setToggledFrame(int frame);
    void clearFrameMap();

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    ImageStrip* strip = nullptr;
    bool disabledAsNormal = false;
    FrameMap frameMap{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvImageButton)
};
