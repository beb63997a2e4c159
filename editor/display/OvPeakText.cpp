/*
 * Turns a rising peak into text and font as it arrives. setPeak and reset share heldValue, and
 * only reset goes back to the normal font.
 */
#include "display/OvPeakText.h"

#include "support/NumberText.h"

#include <cmath>

namespace {

constexpr float kShownAsZeroDb = 0.05f;   ///< closer to 0 dB reads "0"
constexpr float kWholeDecibelsAt = 9.95f; ///< from here on no decimal: "-10", not "-10.0"
constexpr size_t kTextSize = 128;

} // namespace

OvPeakText::OvPeakText(BitmapFont* normalFont_, BitmapFont* overFont_)
    : OvStaticText(normalFont_), normalFont(normalFont_), overFont(overFont_) {
    setHorizontalJustify(kJustifyCentre);
    setVerticalJustify(kJustifyCentre);
    OvPeakText::reset(); // no subclass is built yet
}

OvPeakText::~OvPeakText() = default;

void OvPeakText::reset() {
    heldValue = invertScale ? 0.0f : kResetDb;
    setText(blankWhenReset ? "" : invertScale ? "0" : "-96");
    setFont(normalFont);
}

void OvPeakText::setPeak(float dB) {
    const bool higher = invertScale ? dB < heldValue : dB > heldValue;
    if (!higher) {
        return;
    }
    heldValue = dB;
    // On the normal scale the held peak only rises until a reset, so no branch has to return to
    // the normal font.
    if (dB > 0.0f) {
        setFont(overFont);
    }
    const float magnitude = std::fabs(dB);
    char shown[kTextSize] = "0";
    if (magnitude >= kShownAsZeroDb) {
        // A magnitude of 9.94 still gets its decimal; 9.96 would round up to 10.0 with one, so it
        // is shown whole.
        const int decimals = magnitude < kWholeDecibelsAt ? 1 : 0;
        NumberTextFormat(shown, sizeof shown, dB, decimals, NumberStyle::kFixed);
    }
    const bool blank = heldValue <= 0.0f && blankWhenNotPositive;
    setText(blank ? "" : shown);
}

void OvPeakText::mouseDown(const juce::MouseEvent& event) {
    juce::ignoreUnused(event);
    reset();
}
