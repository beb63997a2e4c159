#pragma once
/// What the artwork adds to the window's layout (PelEditorLayout.h, which the
/// editor places its widgets by): the scale the images are made at, the
/// captions beside the controls, the faces of the tool-bar buttons and the
/// plates of the panel.

#include "PelEditorLayout.h"

#include <array>

/// Images that the editor draws scaled into their widgets are made at this
/// multiple of the widget size, so that they stay sharp at 200 % interface
/// scale. Fonts and the meter image are copied pixel for pixel: made at 1x.
inline constexpr int kArtScale = 2;

// ---- Knobs -----------------------------------------------------------------

struct KnobPlace {
    Box knob;
    const char* caption;
};

inline constexpr std::array<KnobPlace, 5> kKnobs{{
    {kClickThreshKnob, "Click thresh"},
    {kClickTimeKnob, "Click time"},
    {kCrackThreshKnob, "Crack thresh"},
    {kOnsetThreshKnob, "Onset thresh"},
    {kGainKnob, "Gain"},
}};

// ---- The four switches on the panel -----------------------------------------

/// Where a switch's caption goes: beside it, to the right, to the left, or above it.
enum class CaptionSide { right, left, above };

/// A switch as drawn: its part of the layout (its look and place) and its caption.
struct SwitchArt {
    SwitchElement element;
    const char* caption;
    CaptionSide side;
};

inline constexpr std::array<SwitchArt, kNumSwitches> kSwitches{{
    {kSwitchLayout[kClickEnableSwitch], "Click enable", CaptionSide::right},
    {kSwitchLayout[kMonitorSwitch], "Monitor", CaptionSide::left},
    {kSwitchLayout[kCrackEnableSwitch], "Crack enable", CaptionSide::right},
    {kSwitchLayout[kOnsetBypassSwitch], "Onset bypass", CaptionSide::above},
}};
static_assert(inSwitchOrder(kSwitches, [](const SwitchArt& s) { return s.element.name; }));

// ---- Output meters -----------------------------------------------------------

inline constexpr std::array<const char*, 2> kMeterChannels{"L", "R"};

// ---- Tool bar ----------------------------------------------------------------

/// What a tool-bar button shows on its face.
enum class ToolFace { text, previousArrow, nextArrow };
/// The colour a four-frame tool-bar button lights in while it is on.
enum class ToolLight { none, amber, blue };

/// A tool-bar button as drawn: its part of the layout and its face.
struct ToolButtonArt {
    ToolBarElement element;
    ToolFace face;
    const char* text;
    ToolLight light;
};

/// The buttons, left to right; the preset's name is text and has no image.
inline constexpr std::array<ToolButtonArt, 9> kToolButtons{{
    {kToolBarLayout[0], ToolFace::text, "BYPASS", ToolLight::amber},
    {kToolBarLayout[1], ToolFace::text, "UNDO", ToolLight::none},
    {kToolBarLayout[2], ToolFace::text, "COPY", ToolLight::none},
    {kToolBarLayout[3], ToolFace::text, "A", ToolLight::blue},
    {kToolBarLayout[4], ToolFace::text, "B", ToolLight::blue},
    {kToolBarLayout[5], ToolFace::previousArrow, "", ToolLight::none},
    {kToolBarLayout[7], ToolFace::nextArrow, "", ToolLight::none},
    {kToolBarLayout[8], ToolFace::text, "PRESETS", ToolLight::none},
    {kToolBarLayout[9], ToolFace::text, "TOOLS", ToolLight::none},
}};

// ---- The panel -------------------------------------------------------------------

/// The panel's sections: the display, the output, and the click and crackle
/// halves of the repair plate (the monitor switch sits on their seam).
inline constexpr Box kDisplayPlate{4, 34, 436, 230};
inline constexpr Box kOutputPlate{444, 34, 86, 230};
inline constexpr Box kRepairPlate{534, 34, 184, 230};
inline constexpr int kRepairSeamY = 148;
