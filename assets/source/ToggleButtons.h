#pragma once
/// The panel's switches: a raised key with a lamp and the word ON or OFF, so
/// that a switch reads as on or off by its lamp, its word and its face, not by
/// hue alone. A pressed key sinks into the panel and loses most of its shadow.
/// Each strip holds the frames one under the other: off, off pressed, on, on
/// pressed (the select button: normal, pressed).

#include "Captions.h"
#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

/// One switch in widget units (`kSwitchWidth` x `kSwitchHeight`).
void drawSwitch(juce::Graphics& g, const Typefaces& faces, SwitchLook look, bool on, bool pressed);

juce::Image drawSwitchStrip(const Typefaces& faces, SwitchLook look);
/// The select button: the same key with its lamp alone, dark while normal and
/// lit while pressed.
juce::Image drawSelectButtonStrip();
