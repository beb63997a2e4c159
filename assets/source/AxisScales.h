#pragma once
/// What the click display's axes show and where it plots their values, so
/// that the grid and the axis labels sit exactly on the plotted positions.
///
/// Time runs from the span's lower end at a pane's left edge to 0 at its
/// right edge; level from 0 dB at a pane's top to the span's lower end at its
/// bottom. One grid serves every span, so its lines sit at fractions that are
/// round values for all of them: major lines at quarters (0.25 s, 0.5 s, 1 s;
/// 10 dB, 20 dB), minor lines at eighths.

#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

inline constexpr int kMajorDivisions = 4;
inline constexpr int kMinorDivisions = 8;

/// Seconds shown across a pane by each frame of the time labels. A stored
/// axis choice outside 0..2 shows frame 3 (or 0) and the display then shows
/// 1 s, so frame 3 is labelled for 1 s too.
inline constexpr std::array<float, kHorizLabelFrames> kTimeSpanOfFrame{1.0f, 2.0f, 4.0f, 1.0f};

/// Decibels shown down a pane by each frame of the level labels. Frame 8 is
/// the 40 dB choice and frame 9 the 80 dB one; a stored choice outside them
/// selects another frame while the display shows 80 dB, so every other frame
/// is labelled for 80 dB.
inline constexpr int kVertFrameOf40Db = kVertLabelFirstFrame;
float levelSpanOfFrame(int frame);

/// The plotted x of fraction `f` of the time axis (0 at the left edge), in
/// view coordinates, and the pixel column that holds it.
float viewXAt(const Box& pane, float f);
int viewColumnAt(const Box& pane, float f);
/// The plotted y of fraction `f` down the level axis (0 at 0 dB), in view
/// coordinates, and the pixel row that holds it.
float viewYAt(const Box& pane, float f);
int viewRowAt(const Box& pane, float f);

/// The pixel column (row) of the view where the grid draws division k of
/// `divisions` across (down) a pane: the column (row) that holds the plotted
/// position, and at both ends the pane's border just outside it.
int gridColumnOf(const Box& pane, int k, int divisions);
int gridRowOf(const Box& pane, int k, int divisions);

/// The label texts of division k = 0..kMajorDivisions of a span: time counts
/// up from -span to 0 ("-1 s", "-0.75", ..., "0"), level down from 0 to -span.
juce::String timeLabel(float span, int k);
juce::String levelLabel(float span, int k);
