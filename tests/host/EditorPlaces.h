#pragma once
/// Where the product's editor has its controls, in its own pixels at 100 %,
/// and what the tests that drive it with real events need to know of it: the
/// host's indices of its parameters, its latencies, how long its polls take
/// to show a change, and how its menus are walked with the keys.

#include "host/XInput.h"

#include <X11/keysym.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace places {

struct Area {
    int x, y, w, h;
    juce::Point<int> Centre() const { return {x + w / 2, y + h / 2}; }
};
constexpr Area kBypassButton{0, 0, 47, 30};
constexpr Area kUndoButton{47, 0, 41, 30};
constexpr Area kCopyButton{87, 0, 41, 30};
constexpr Area kSetAButton{127, 0, 21, 30};
constexpr Area kSetBButton{147, 0, 21, 30};
constexpr Area kPreviousButton{167, 0, 21, 30};
constexpr Area kNextButton{411, 0, 21, 30};
constexpr Area kPresetButton{430, 0, 41, 30};
constexpr Area kToolsButton{470, 0, 41, 30};
constexpr Area kTimeAxisLabels{36, 50, 399, 13};
constexpr Area kLevelAxisLabels{19, 54, 22, 194};
constexpr Area kClickThreshKnob{549, 72, 44, 36};
constexpr Area kClickTimeText{662, 108, 44, 14};
constexpr Area kMonitorButton{599, 132, 58, 32};
constexpr Area kGainKnob{464, 192, 44, 36};
constexpr int kEditorWidth = 722;
constexpr int kEditorHeight = 268;

// Among the host's parameters.
constexpr int kClickThreshIndex = 3;
constexpr int kClickTimeIndex = 4;

constexpr int kLatencyWithCrackle = 648; ///< click and crackle repair at 48 kHz
constexpr int kLatencyClicksAlone = 504; ///< click repair alone at 48 kHz

/// A drag that turns a knob well up.
constexpr int kKnobDragPixels = 40;
/// The tool bar and the editor poll every 100 ms and 50 ms.
constexpr int kPollMs = 300;

/// Down `items` times: in a menu the first Down highlights the first item,
/// and each one after moves on by an item that can be chosen.
inline xin::Input& Down(xin::Input& input, int items) {
    for (int i = 0; i < items; ++i) {
        input.Key(XK_Down);
    }
    return input;
}

} // namespace places
