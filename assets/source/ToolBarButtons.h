#pragma once
/// The tool bar's buttons: flat keys along the dark bar, each saying what it
/// does in a word or an arrow. A two-frame strip holds the key normal and
/// pressed; a four-frame strip (bypass, A, B) off, off pressed, on and on
/// pressed, where "on" lights the word and a lamp line under it.

#include "Captions.h"
#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

/// One frame of `button` in widget units (its width x 30).
void drawToolButton(juce::Graphics& g, const Typefaces& faces, const ToolButtonArt& button, bool on,
                    bool pressed);

/// All frames of `button`, each twice its size, one under the other.
juce::Image drawToolButtonStrip(const Typefaces& faces, const ToolButtonArt& button);
