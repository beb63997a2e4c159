/*
 * Renders a rotary knob for a value between 0 and 1, and a strip of such knobs that runs through
 * the whole range. The value becomes an angle that both the lit arc and the pointer use, so the
 * two agree. The parts are painted from back to front around one shared centre, with sizes in
 * widget units that the strip scales up.
 */
#include "Knob.h"

#include "Bevel.h"
#include "EditorLayout.h"
#include "FilmStrip.h"
#include "Palette.h"

#include <cmath>

namespace {

const juce::Point<float> kCentre{kKnobWidth / 2.0f, kKnobHeight / 2.0f};
constexpr float kArcRadius = 15.2f;
constexpr float kArcThickness = 2.4f;
constexpr float kCapRadius = 11.0f;
// Smaller than the cap by 2.2, and that difference is the width of the visible rim.
constexpr float kFaceRadius = 8.8f;
constexpr float kPointerInner = 3.2f;
// Ends short of the face's edge at 8.8, leaving room for most of the stroke's round end, which
// adds another 0.9.
constexpr float kPointerOuter = 8.0f;

float radians(float degrees) {
    return juce::degreesToRadians(degrees);
}

juce::Path arc(float fromDegrees, float toDegrees) {
    juce::Path p;
    // Angles count clockwise from the top, as JUCE has it; the last argument starts a new
    // sub-path, so no line is drawn from the path's origin to the arc.
    p.addCentredArc(kCentre.x, kCentre.y, kArcRadius, kArcRadius, 0.0f, radians(fromDegrees),
                    radians(toDegrees), true);
    return p;
}

juce::Path disc(float radius) {
    juce::Path p;
    p.addEllipse(kCentre.x - radius, kCentre.y - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

/// The groove the arc runs in, with the value lit in it from the start.
void drawScale(juce::Graphics& g, float angle) {
    const juce::PathStrokeType groove(kArcThickness + 1.0f, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded);
    const juce::PathStrokeType lit(kArcThickness, juce::PathStrokeType::curved,
                                   juce::PathStrokeType::rounded);
    const auto track = arc(kKnobStartDegrees, kKnobEndDegrees);
    // A groove is lit on its lower lip: draw the lip first, a little below.
    g.setColour(palette::highlight);
    g.strokePath(track, groove, juce::AffineTransform::translation(0.0f, 0.5f));
    g.setColour(palette::knobTrack);
    // Covers the lip except for the half unit by which that was shifted down, which remains as a
    // thin lit edge.
    g.strokePath(track, groove);

    const auto value = arc(kKnobStartDegrees, angle);
    g.setColour(palette::accentBlue.withAlpha(0.28f));
    // A faint glow under the lit arc: 4.6 wide against the groove's 3.4, so it spills 0.6 over
    // each side.
    g.strokePath(value, juce::PathStrokeType(kArcThickness + 2.2f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    g.setColour(palette::accentBlue);
    g.strokePath(value, lit);
}

/// The cap: a rim lit from the top left around a flat, slightly dished face.
void drawCap(juce::Graphics& g) {
    const auto cap = disc(kCapRadius);
    drawSoftShadow(g, cap, kShadowOffset * 1.5f, 3.0f, juce::Colours::black.withAlpha(0.75f));

    const auto topLeft = kCentre.translated(-kCapRadius, -kCapRadius);
    const auto bottomRight = kCentre.translated(kCapRadius, kCapRadius);
    g.setGradientFill(
        juce::ColourGradient(palette::knobCapLight, topLeft, palette::knobCapDark, bottomRight, false));
    g.fillPath(cap);

    const auto face = disc(kFaceRadius);
    // Runs between the same two corners as the rim's gradient, although the face is smaller, so
    // the light falls across both at the same slant.
    g.setGradientFill(
        juce::ColourGradient(palette::knobFaceLit, topLeft, palette::knobFaceShaded, bottomRight, false));
    g.fillPath(face);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(face, juce::PathStrokeType(0.5f));

    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(cap, juce::PathStrokeType(0.6f));
}

void drawPointer(juce::Graphics& g, float angle) {
    const float a = radians(angle);
    // Sine and negated cosine match the clockwise angles of the arc with y pointing down: 0
    // degrees gives (0, -1), straight up, and 90 degrees gives (1, 0), to the right.
    const juce::Point<float> direction{std::sin(a), -std::cos(a)};
    juce::Path line;
    line.startNewSubPath(kCentre + direction * kPointerInner);
    line.lineTo(kCentre + direction * kPointerOuter);
    const juce::PathStrokeType stroke(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.strokePath(line, stroke, juce::AffineTransform::translation(0.3f, 0.5f));
    g.setColour(palette::knobPointer);
    g.strokePath(line, stroke);
}

} // namespace

// The order matters: the cap's shadow falls on the scale already drawn, and the pointer would
// vanish under the face if it came before the cap. The proportion is not clamped here, so callers
// keep it within 0 to 1.
void drawKnob(juce::Graphics& g, float proportion) {
    const float angle = kKnobStartDegrees + (kKnobEndDegrees - kKnobStartDegrees) * proportion;
    drawScale(g, angle);
    drawCap(g);
    drawPointer(g, angle);
}

juce::Image drawKnobStrip() {
    return drawFilmStrip(kKnobWidth, kKnobHeight, kKnobFrames, [](juce::Graphics& g, int i) {
        // Dividing by one less than the number of frames makes the first exactly 0 and the last
        // exactly 1; the strip therefore needs at least two frames.
        drawKnob(g, static_cast<float>(i) / static_cast<float>(kKnobFrames - 1));
    });
}
