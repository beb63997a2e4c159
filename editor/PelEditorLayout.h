#pragma once
/// Where the window of Pellago 6 puts its parts, in editor pixels at 100 %
/// (722 x 268), and the images they draw, with the frames of each strip. The
/// editor places its widgets by these tables, and the program that draws the
/// artwork lays out the panel's plates, captions and scales by the same ones,
/// so that the picture and the controls cannot drift apart.
///
/// Plain data: no framework, nothing of the processor.

#include <array>
#include <cstddef>

struct Box {
    int x = 0, y = 0, w = 0, h = 0;

    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
};

inline constexpr Box kEditor{0, 0, 722, 268};

// ---- Knobs and their value texts -------------------------------------------

inline constexpr const char* kKnobAsset = "Ovrane_STANDARDS_dial.png";
inline constexpr int kKnobFrames = 131; ///< one column, one row per angle
inline constexpr int kKnobWidth = 44;
inline constexpr int kKnobHeight = 36;

inline constexpr Box kClickThreshKnob{549, 72, kKnobWidth, kKnobHeight};
inline constexpr Box kClickTimeKnob{662, 72, kKnobWidth, kKnobHeight};
inline constexpr Box kCrackThreshKnob{549, 192, kKnobWidth, kKnobHeight};
inline constexpr Box kOnsetThreshKnob{662, 192, kKnobWidth, kKnobHeight};
/// The output gain, or the monitor's gain while monitoring.
inline constexpr Box kGainKnob{464, 192, kKnobWidth, kKnobHeight};

/// The value text lies right under its knob, as wide as the knob.
inline constexpr int kValueTextGap = 36;
inline constexpr int kValueTextHeight = 14;

constexpr Box valueTextBox(const Box& knob) {
    return {knob.x, knob.y + kValueTextGap, knob.w, kValueTextHeight};
}

// ---- The four switches on the panel -----------------------------------------

/// Their three looks, one strip each: off, off pressed, on, on pressed. The
/// editor loads these strips first among its own, in this order.
enum SwitchLook : int { kEnableLook = 0, kBypassLook = 1, kMonitorLook = 2, kNumSwitchLooks = 3 };
inline constexpr std::array<const char*, kNumSwitchLooks> kSwitchLookAssets{
    "Ovrane_STANDARD_enablebutton.png",
    "Ovrane_Bypass_button.png",
    "Ovrane_Kv_MONITORbutton.png",
};
inline constexpr int kSwitchFrames = 4;
inline constexpr int kSwitchWidth = 58;
inline constexpr int kSwitchHeight = 32;

/// The switches, by their rows of `kSwitchLayout`: the editor's order of its
/// switches too.
enum SwitchName : int {
    kClickEnableSwitch = 0,
    kMonitorSwitch = 1,
    kCrackEnableSwitch = 2,
    kOnsetBypassSwitch = 3,
    kNumSwitches = 4,
};

/// A switch: its name, the look it draws and its place.
struct SwitchElement {
    SwitchName name;
    SwitchLook look;
    Box box;
};

inline constexpr std::array<SwitchElement, kNumSwitches> kSwitchLayout{{
    {kClickEnableSwitch, kEnableLook, {542, 38, kSwitchWidth, kSwitchHeight}},
    {kMonitorSwitch, kMonitorLook, {599, 132, kSwitchWidth, kSwitchHeight}},
    {kCrackEnableSwitch, kEnableLook, {542, 158, kSwitchWidth, kSwitchHeight}},
    {kOnsetBypassSwitch, kBypassLook, {600, 215, kSwitchWidth, kSwitchHeight}},
}};

/// True when `rows` has one row for each switch, each in the place of its
/// name, as `nameOf` reads it: a table that may be indexed by the names.
template <typename Rows, typename NameOf>
constexpr bool inSwitchOrder(const Rows& rows, NameOf nameOf) {
    if (rows.size() != kNumSwitches) {
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (nameOf(rows[i]) != static_cast<SwitchName>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(inSwitchOrder(kSwitchLayout, [](const SwitchElement& s) { return s.name; }));

/// Loaded by the editor, drawn by none of its controls: 0 normal, 1 pressed.
inline constexpr const char* kSelectButtonAsset = "Ovrane_Standards_SelectButton.png";
inline constexpr int kSelectButtonFrames = 2;

// ---- Output meters and peak readouts ----------------------------------------

/// A fully lit bar, as large as the meter, so that its rows are copied one for one.
inline constexpr const char* kMeterAsset = "Ovrane_Zb_OUTPUTmeter.png";
inline constexpr std::array<Box, 2> kMeters{{{457, 67, 11, 109}, {504, 67, 11, 109}}};
inline constexpr std::array<Box, 2> kPeakReadouts{{{452, 48, 18, 15}, {499, 48, 18, 15}}};
/// The invisible click area over both readouts.
inline constexpr Box kPeakReset{448, 48, 77, 19};

// ---- The click display -----------------------------------------------------

inline constexpr const char* kGridAsset = "Ovrane_Kv_DISPLAYgridSTEREO.png";
inline constexpr const char* kHorizLabelsAsset = "Ovrane_Kv_DISPLAYlabels_HORIZONTAL.png";
inline constexpr const char* kVertLabelsAsset = "Ovrane_Kv_DISPLAYlabels_VERTICAL.png";
inline constexpr int kHorizLabelFrames = 4;
inline constexpr int kVertLabelFrames = 14;
/// The level labels for the first level-axis choice (40 dB); the next frame
/// is the second's (80 dB).
inline constexpr int kVertLabelFirstFrame = 8;

/// The view and the grid behind it; the panes are in the view's coordinates.
inline constexpr Box kDisplayView{41, 67, 393, 177};
inline constexpr std::array<Box, 2> kDisplayPanes{{{1, 1, 391, 79}, {1, 97, 391, 79}}};
inline constexpr Box kHorizLabels{36, 54, 399, 13};
inline constexpr Box kVertLabels{19, 64, 22, 184};
/// The click areas that open the axis menus, over the labels.
inline constexpr Box kHorizAxisCtl{36, 50, 399, 13};
inline constexpr Box kVertAxisCtl{19, 54, 22, 194};

// ---- Tool bar ----------------------------------------------------------------

inline constexpr Box kToolBar{0, 0, 722, 30};

/// A part of the tool bar: its image (a strip of one column; none for the
/// preset's name, which is text), its place in tool-bar pixels and its frames.
/// Neighbouring buttons overlap by a pixel or two.
struct ToolBarElement {
    const char* asset;
    Box box;
    int frames;
};

/// Left to right: bypass, undo, copy, set A, set B, previous, the preset's
/// name, next, the preset menu, the tools menu.
inline constexpr std::array<ToolBarElement, 10> kToolBarLayout{{
    {"Ovrane_STANDARDS_TB_BYPASS.png", {0, 0, 47, 30}, 4},
    {"Ovrane_STANDARDS_TB_UNDO.png", {47, 0, 41, 30}, 2},
    {"Ovrane_STANDARDS_TB_COPY.png", {87, 0, 41, 30}, 2},
    {"Ovrane_STANDARDS_TB_CACHE_A.png", {127, 0, 21, 30}, 4},
    {"Ovrane_STANDARDS_TB_CACHE_B.png", {147, 0, 21, 30}, 4},
    {"Ovrane_STANDARDS_TB_PREVIOUS.png", {167, 0, 21, 30}, 2},
    {nullptr, {187, 6, 224, 18}, 0},
    {"Ovrane_STANDARDS_TB_NEXT.png", {411, 0, 21, 30}, 2},
    {"Ovrane_STANDARDS_TB_PRESET_2st.png", {430, 0, 41, 30}, 2},
    {"Ovrane_STANDARDS_TB_TOOLS_2st.png", {470, 0, 41, 30}, 2},
}};

inline constexpr int kPresetNameElement = 6;

// ---- Bitmap fonts and the panel ------------------------------------------------

inline constexpr const char* kFontBlueAsset = "Ovrane_STANDARDS_displayfont_blue.png";
inline constexpr const char* kFontBlueNegAsset = "Ovrane_STANDARDS_displayfont_blueneg.png";
inline constexpr const char* kFontRedAsset = "Ovrane_STANDARDS_displayfont_red.png";

inline constexpr const char* kPanelAsset = "ovrane_PELLAGO_panel.png";
