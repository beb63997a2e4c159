/*
 * Turns fractions of an axis into view positions, and divisions into grid lines and label texts.
 * Grid and labels share this arithmetic, which keeps a tick on its line.
 */
#include "AxisScales.h"

#include <cmath>

float levelSpanOfFrame(int frame) {
    return frame == kVertFrameOf40Db ? 40.0f : 80.0f;
}

float viewXAt(const Box& pane, float f) {
    return static_cast<float>(pane.x) + f * static_cast<float>(pane.w);
}

int viewColumnAt(const Box& pane, float f) {
    return static_cast<int>(std::floor(viewXAt(pane, f)));
}

float viewYAt(const Box& pane, float f) {
    return static_cast<float>(pane.y) + f * static_cast<float>(pane.h);
}

int viewRowAt(const Box& pane, float f) {
    return static_cast<int>(std::floor(viewYAt(pane, f)));
}

// The ends skip the fraction and give the border columns. For a pane at x = 10, 100 wide, with 4
// divisions, k = 0 gives 9, k = 1 gives 35 and k = 4 gives 110.
int gridColumnOf(const Box& pane, int k, int divisions) {
    if (k <= 0) {
        return pane.x - 1;
    }
    if (k >= divisions) {
        return pane.right();
    }
    return viewColumnAt(pane, static_cast<float>(k) / static_cast<float>(divisions));
}

int gridRowOf(const Box& pane, int k, int divisions) {
    if (k <= 0) {
        return pane.y - 1;
    }
    if (k >= divisions) {
        return pane.bottom();
    }
    return viewRowAt(pane, static_cast<float>(k) / static_cast<float>(divisions));
}

namespace {

juce::String number(float value) {
    // Minus a span times zero is -0.0, which compares equal to 0, so the label reads "0" without a
    // sign.
    return value == 0.0f ? juce::String("0") : juce::String(value);
}

} // namespace

juce::String timeLabel(float span, int k) {
    const float t = -span * static_cast<float>(kMajorDivisions - k) / kMajorDivisions;
    return k == 0 ? number(t) + " s" : number(t);
}

juce::String levelLabel(float span, int k) {
    return number(-span * static_cast<float>(k) / kMajorDivisions);
}
