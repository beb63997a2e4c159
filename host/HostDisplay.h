#pragma once
/// What the host program needs of the display beyond the framework: making a
/// bare X server usable for the framework's windows, and reading back what a
/// window shows, plug-in views included, to save it as a picture. Message
/// thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/// Whether there is a display to open windows on; on X11, that DISPLAY names
/// a server that accepts this program. Without a window manager the server
/// lacks the atoms of the window-manager protocols, which the framework looks
/// up without creating and then uses (the server's error for a missing atom
/// ends the process); they are created here. False, with `error` set, when no
/// server can be reached.
bool HostDisplayOpen(juce::String& error);

/// What the screen shows of `component` now, in the screen's own pixels (on
/// Windows, in the window's logical ones), child windows (a plug-in's view)
/// included; an invalid image when it is not on the screen or cannot be read.
juce::Image HostDisplayGrab(const juce::Component& component);

/// What the screen shows within `area` (screen pixels), whichever program's
/// windows are there; an invalid image when it cannot be read. Any thread:
/// it reads the display on a connection of its own. Where there is no X, an
/// invalid image.
juce::Image HostDisplayGrabScreen(juce::Rectangle<int> area);
