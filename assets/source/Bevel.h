#pragma once
/// The one light of the artwork: it falls from the top left, so every raised
/// part is lit on its top and left edges and throws its shadow down and to the
/// right, and every recess is shaded on its top and left walls and lit at its
/// bottom and right. All routines draw in widget units into a context that
/// may be scaled (the artwork is drawn at twice the widget size).

#include "Palette.h"

#include <juce_graphics/juce_graphics.h>

/// Where a shadow falls from the part that throws it, in widget units.
inline const juce::Point<float> kShadowOffset{0.6f, 1.2f};

/// A blurred copy of `shape` in `colour`, moved by `offset`, the blur
/// `softness` widget units wide; drawn at the context's own pixel size.
void drawSoftShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float softness,
                    juce::Colour colour);

/// A raised plate: a gentle top-to-bottom gradient, a lit top edge, a dark
/// rim and a soft shadow.
void drawRaisedPlate(juce::Graphics& g, juce::Rectangle<float> area, float corner);

/// A recess: dark ground, shaded top and left walls, a lit lower rim.
void drawWell(juce::Graphics& g, juce::Rectangle<float> area, float corner,
              juce::Colour ground = palette::well);

/// A groove cut across a plate from x1 to x2 at y: a dark line over a lit one.
void drawEngravedLine(juce::Graphics& g, float x1, float x2, float y);
