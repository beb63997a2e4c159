#pragma once
/// The numeric readout above a meter: the highest peak since the last reset,
/// in dB, to one decimal below 10 dB and whole above, "0" within 0.05 dB of
/// 0 dB. A peak above 0 dB switches the readout to the over font until the
/// next reset. A click on the readout resets it. Message thread.

#include "widgets/OvStaticText.h"

class OvPeakText : public OvStaticText {
public:
    static constexpr float kResetDb = -96.0f;

    /// The fonts are not owned. Starts centred both ways, reset.
    OvPeakText(BitmapFont* normalFont, BitmapFont* overFont);
    ~OvPeakText() override;

    /// Shows `dB` when it is higher than the held peak (lower with the
    /// inverted scale); equal values and NaN change nothing.
    void setPeak(float dB);
    /// Back to -96 dB ("0" with the inverted scale), or blank, in the normal font.
    virtual void reset();
    float getHeldValue() const { return heldValue; }

    void mouseDown(const juce::MouseEvent& event) override;

    /// Options for other meters of the library; all off in this product.
    void setBlankWhenReset(bool on) { blankWhenReset = on; }
    /// For a meter of a reduction: smaller values count as higher peaks.
    void setInvertScale(bool on) { invertScale = on; }
    void setBlankWhenNotPositive(bool on) { blankWhenNotPositive = on; }

private:
    BitmapFont* normalFont;
    BitmapFont* overFont;
    bool blankWhenReset = false;
    bool invertScale = false;
    bool blankWhenNotPositive = false;
    float heldValue = kResetDb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPeakText)
};
