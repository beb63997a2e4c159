#pragma once
/// A user's mouse and keyboard on the test display: real events, made by the
/// X server's test extension, which reach the windows through the server as a
/// person's hands would, plug-in views in other connections included. Points
/// are in screen pixels. Every step runs the message loop for a moment, so
/// that the windows have taken each event before the next; message thread
/// only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>

namespace xin {

/// Whether the display has the test extension; the other calls do nothing
/// without it.
bool Available();

/// Runs the message loop for `ms` milliseconds.
void Settle(int ms = 30);

void MoveTo(juce::Point<int> at);
/// Buttons: 1 left, 2 middle, 3 right.
void Press(int button = 1);
void Release(int button = 1);
void Click(juce::Point<int> at, int button = 1);
void DoubleClick(juce::Point<int> at);
/// Presses at `from`, moves to `to` in `steps` even steps and releases there.
void Drag(juce::Point<int> from, juce::Point<int> to, int steps = 10);

/// A key by its X keysym (XK_Return, XK_Escape, XK_Down, ...), pressed and
/// released, with Shift held when `shift` is set.
void Key(unsigned long keysym, bool shift = false);
/// Types text of letters, digits, spaces and the signs '.', '-' and '+'.
void Type(std::string_view text);

} // namespace xin
