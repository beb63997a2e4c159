#pragma once
/// Where the editor puts its widgets, in editor pixels (722 x 268), and which
/// image each of them draws: the artwork is laid out by these tables so that
/// the panel's frames, captions and scales sit under the widgets that the
/// editor places at the same positions.

#include <juce_graphics/juce_graphics.h>

#include <array>

/// Images that the editor draws scaled into their widgets are made at this
/// multiple of the widget size, so that they stay sharp at 200 % interface
/// scale. Fonts and the meter image are copied pixel for pixel: made at 1x.
inline constexpr int kArtScale = 2;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;

    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    juce::Rectangle<float> toFloat() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    }
};

inline constexpr Box kEditor{0, 0, 722, 268};

// ---- Knobs and their value texts -------------------------------------------

inline constexpr const char* kKnobAsset = "Ovrane_STANDARDS_dial.png";
inline constexpr int kKnobFrames = 131;
inline constexpr int kKnobWidth = 44;
inline constexpr int kKnobHeight = 36;
/// The value text lies right under its knob, as wide as the knob.
inline constexpr int kValueTextGap = 36;
inline constexpr int kValueTextHeight = 14;

struct KnobPlace {
    Box knob;
    const char* caption;
};

inline constexpr std::array<KnobPlace, 5> kKnobs{{
    {{549, 72, kKnobWidth, kKnobHeight}, "Click thresh"},
    {{662, 72, kKnobWidth, kKnobHeight}, "Click time"},
    {{549, 192, kKnobWidth, kKnobHeight}, "Crack thresh"},
    {{662, 192, kKnobWidth, kKnobHeight}, "Onset thresh"},
    {{464, 192, kKnobWidth, kKnobHeight}, "Gain"},
}};

constexpr Box valueTextBox(const Box& knob) {
    return {knob.x, knob.y + kValueTextGap, knob.w, kValueTextHeight};
}

// ---- The four switches on the panel -----------------------------------------

/// The three looks of the panel's four switches, one strip each.
enum class SwitchLook { enable, bypass, monitor };

struct SwitchStrip {
    SwitchLook look;
    const char* asset;
};

inline constexpr std::array<SwitchStrip, 3> kSwitchStrips{{
    {SwitchLook::enable, "Ovrane_STANDARD_enablebutton.png"},
    {SwitchLook::bypass, "Ovrane_Bypass_button.png"},
    {SwitchLook::monitor, "Ovrane_Kv_MONITORbutton.png"},
}};

inline constexpr int kSwitchWidth = 58;
inline constexpr int kSwitchHeight = 32;
inline constexpr int kSwitchFrames = 4; ///< off, off pressed, on, on pressed

/// Where a switch's caption goes: beside it, to the right, to the left, or above it.
enum class CaptionSide { right, left, above };

struct SwitchPlace {
    Box box;
    SwitchLook look;
    const char* caption;
    CaptionSide side;
};

inline constexpr std::array<SwitchPlace, 4> kSwitches{{
    {{542, 38, kSwitchWidth, kSwitchHeight}, SwitchLook::enable, "Click enable", CaptionSide::right},
    {{599, 132, kSwitchWidth, kSwitchHeight}, SwitchLook::monitor, "Monitor", CaptionSide::left},
    {{542, 158, kSwitchWidth, kSwitchHeight}, SwitchLook::enable, "Crack enable", CaptionSide::right},
    {{600, 215, kSwitchWidth, kSwitchHeight}, SwitchLook::bypass, "Onset bypass", CaptionSide::above},
}};

/// Loaded by the editor, drawn by none of its controls: 0 normal, 1 pressed.
inline constexpr const char* kSelectButtonAsset = "Ovrane_Standards_SelectButton.png";
inline constexpr int kSelectButtonFrames = 2;

// ---- Output meters and peak readouts ----------------------------------------

inline constexpr const char* kMeterAsset = "Ovrane_Zb_OUTPUTmeter.png";
inline constexpr std::array<Box, 2> kMeters{{{457, 67, 11, 109}, {504, 67, 11, 109}}};
inline constexpr std::array<const char*, 2> kMeterChannels{"L", "R"};
inline constexpr std::array<Box, 2> kPeakReadouts{{{452, 48, 18, 15}, {499, 48, 18, 15}}};
/// The invisible click area over both readouts.
inline constexpr Box kPeakReset{448, 48, 77, 19};

// ---- The click display -----------------------------------------------------

inline constexpr const char* kGridAsset = "Ovrane_Kv_DISPLAYgridSTEREO.png";
inline constexpr const char* kHorizLabelsAsset = "Ovrane_Kv_DISPLAYlabels_HORIZONTAL.png";
inline constexpr const char* kVertLabelsAsset = "Ovrane_Kv_DISPLAYlabels_VERTICAL.png";
inline constexpr int kHorizLabelFrames = 4;
inline constexpr int kVertLabelFrames = 14;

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

/// What a tool-bar button shows on its face.
enum class ToolFace { text, previousArrow, nextArrow };
/// The colour a four-frame tool-bar button lights in while it is on.
enum class ToolLight { none, amber, blue };

struct ToolBarElement {
    const char* asset; ///< null for the preset name, which is text
    Box box;
    int frames;
    ToolFace face;
    const char* text;
    ToolLight light;
};

inline constexpr std::array<ToolBarElement, 10> kToolBarElements{{
    {"Ovrane_STANDARDS_TB_BYPASS.png", {0, 0, 47, 30}, 4, ToolFace::text, "BYPASS", ToolLight::amber},
    {"Ovrane_STANDARDS_TB_UNDO.png", {47, 0, 41, 30}, 2, ToolFace::text, "UNDO", ToolLight::none},
    {"Ovrane_STANDARDS_TB_COPY.png", {87, 0, 41, 30}, 2, ToolFace::text, "COPY", ToolLight::none},
    {"Ovrane_STANDARDS_TB_CACHE_A.png", {127, 0, 21, 30}, 4, ToolFace::text, "A", ToolLight::blue},
    {"Ovrane_STANDARDS_TB_CACHE_B.png", {147, 0, 21, 30}, 4, ToolFace::text, "B", ToolLight::blue},
    {"Ovrane_STANDARDS_TB_PREVIOUS.png", {167, 0, 21, 30}, 2, ToolFace::previousArrow, "", ToolLight::none},
    {nullptr, {187, 6, 224, 18}, 0, ToolFace::text, "", ToolLight::none},
    {"Ovrane_STANDARDS_TB_NEXT.png", {411, 0, 21, 30}, 2, ToolFace::nextArrow, "", ToolLight::none},
    {"Ovrane_STANDARDS_TB_PRESET_2st.png", {430, 0, 41, 30}, 2, ToolFace::text, "PRESETS", ToolLight::none},
    {"Ovrane_STANDARDS_TB_TOOLS_2st.png", {470, 0, 41, 30}, 2, ToolFace::text, "TOOLS", ToolLight::none},
}};

inline constexpr int kPresetNameElement = 6;

// ---- Bitmap fonts --------------------------------------------------------------

inline constexpr const char* kFontBlueAsset = "Ovrane_STANDARDS_displayfont_blue.png";
inline constexpr const char* kFontBlueNegAsset = "Ovrane_STANDARDS_displayfont_blueneg.png";
inline constexpr const char* kFontRedAsset = "Ovrane_STANDARDS_displayfont_red.png";

// ---- The panel -------------------------------------------------------------------

inline constexpr const char* kPanelAsset = "ovrane_PELLAGO_panel.png";

/// The panel's sections: the display, the output, and the click and crackle
/// halves of the repair plate (the monitor switch sits on their seam).
inline constexpr Box kDisplayPlate{4, 34, 436, 230};
inline constexpr Box kOutputPlate{444, 34, 86, 230};
inline constexpr Box kRepairPlate{534, 34, 184, 230};
inline constexpr int kRepairSeamY = 148;
