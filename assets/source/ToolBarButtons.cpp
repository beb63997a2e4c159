/*
 * Draws the tool bar's buttons as vector art and stacks their frames into strips sized by the
 * layout's own boxes and frame counts. `drawToolButtonStrip` turns a frame number into the on and
 * pressed states, and `drawToolButton` paints the key, the lamp line if the button has a light,
 * and then the word or arrow. Everything on the key is measured from the key's rectangle, so it
 * has to be shifted for a press before the rest is placed.
 */
#include "ToolBarButtons.h"

#include "Bevel.h"
#include "FilmStrip.h"
#include "Palette.h"

namespace {

constexpr float kKeyInsetX = 1.5f;
constexpr float kKeyTop = 4.0f;
// With the top at 4 the key ends at 26 of the button's 30 units, or at 26.75 when pressed, which
// leaves room for the shadow.
constexpr float kKeyHeight = 22.0f;
constexpr float kKeyCorner = 3.0f;
constexpr float kPressDepth = 0.75f;
constexpr float kTextMargin = 2.0f;

// Anything but amber gives blue, `none` included; `drawToolButton` uses the result only where
// there is a light.
juce::Colour lightColour(ToolLight light) {
    return light == ToolLight::amber ? palette::lampAmber : palette::accentBlue;
}

void drawKey(juce::Graphics& g, juce::Rectangle<float> area, bool pressed) {
    juce::Path key;
    key.addRoundedRectangle(area, kKeyCorner);
    // The shadow goes down first so that the face covers its inner part; a pressed key gets a
    // tighter and fainter one.
    drawSoftShadow(g, key, pressed ? juce::Point<float>{0.2f, 0.4f} : kShadowOffset, pressed ? 1.0f : 2.0f,
                   juce::Colours::black.withAlpha(pressed ? 0.5f : 0.8f));
    const auto top = pressed ? palette::toolPressedTop : palette::toolFaceTop;
    const auto bottom = pressed ? palette::toolPressedBottom : palette::toolFaceBottom;
    g.setGradientFill(juce::ColourGradient::vertical(top, area.getY(), bottom, area.getBottom()));
    g.fillPath(key);
    // The light end of the rim vanishes on a pressed key while the dark lower right stays.
    g.setGradientFill(juce::ColourGradient(pressed ? juce::Colours::transparentWhite : palette::highlight,
                                           area.getX(), area.getY(), juce::Colours::black.withAlpha(0.5f),
                                           area.getRight(), area.getBottom(), false));
    g.strokePath(key, juce::PathStrokeType(0.75f));
}

// A triangle 5.2 wide and 8 high around the centre of `area`; turning it swaps tip and back, so
// both arrows take up the same space.
juce::Path arrow(juce::Rectangle<float> area, bool pointsLeft) {
    const auto c = area.getCentre();
    constexpr float halfWidth = 2.6f;
    constexpr float halfHeight = 4.0f;
    juce::Path p;
    const float tip = pointsLeft ? c.x - halfWidth : c.x + halfWidth;
    const float back = pointsLeft ? c.x + halfWidth : c.x - halfWidth;
    p.addTriangle(tip, c.y, back, c.y - halfHeight, back, c.y + halfHeight);
    return p;
}

void drawFace(juce::Graphics& g, const Typefaces& faces, const ToolButtonArt& button,
              juce::Rectangle<float> key, juce::Colour colour) {
    switch (button.face) {
    case ToolFace::previousArrow:
    case ToolFace::nextArrow: {
        const auto shape = arrow(key, button.face == ToolFace::previousArrow);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        // The dark copy half a unit higher must come before the coloured shape, which would
        // otherwise be hidden under it.
        g.fillPath(shape, juce::AffineTransform::translation(0.0f, -0.5f));
        g.setColour(colour);
        g.fillPath(shape);
        break;
    }
    case ToolFace::text: {
        // A word wider than its key is narrowed to fit, never cut.
        auto font = faces.titleFont(8.5f, 0.06f);
        const float room = key.getWidth() - 2.0f * kTextMargin;
        const float width = font.getStringWidthFloat(button.text);
        if (width > room) {
            // For a key 30 wide the room is 26, so a word measuring 32.5 is squeezed to 0.8 of its
            // width at unchanged height.
            font.setHorizontalScale(room / width);
        }
        g.setFont(font);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.drawText(button.text, key.translated(0.0f, -0.5f), juce::Justification::centred, false);
        g.setColour(colour);
        g.drawText(button.text, key, juce::Justification::centred, false);
        break;
    }
    }
}

} // namespace

void drawToolButton(juce::Graphics& g, const Typefaces& faces, const ToolButtonArt& button, bool on,
                    bool pressed) {
    const float width = static_cast<float>(button.element.box.w);
    auto key = juce::Rectangle<float>(kKeyInsetX, kKeyTop, width - 2.0f * kKeyInsetX, kKeyHeight);
    if (pressed) {
        // Must happen before the lamp line and the face area are taken from `key`, or they would
        // stay behind when it sinks.
        key.translate(0.0f, kPressDepth);
    }
    drawKey(g, key, pressed);

    const bool hasLight = button.light != ToolLight::none;
    const auto lit = lightColour(button.light);
    if (hasLight) {
        // The lamp line along the key's foot: dark while off, glowing while on.
        const auto line =
            juce::Rectangle<float>(key.getX() + 4.0f, key.getBottom() - 4.0f, key.getWidth() - 8.0f, 1.5f);
        if (on) {
            g.setColour(lit.withAlpha(0.3f));
            // The glow reaches 1 beyond the line on every side and is painted first, so the line
            // itself stays sharp on top.
            g.fillRoundedRectangle(line.expanded(1.0f), 1.5f);
        }
        g.setColour(on ? lit : juce::Colours::black.withAlpha(0.55f));
        g.fillRoundedRectangle(line, 0.75f);
    }
    // Cutting 3 off the foot moves the centre up by 1.5, which lifts the word or arrow clear of
    // the lamp line.
    const auto faceArea = hasLight ? key.withTrimmedBottom(3.0f) : key;
    // A button without a light keeps the caption colour even if `on` is set.
    const auto colour = on && hasLight ? lit.brighter(0.35f) : palette::caption;
    // Pressing dims the face only while the button is off; a lit one keeps its full colour, so on
    // and on pressed differ by the key alone.
    drawFace(g, faces, button, faceArea, pressed && !on ? colour.darker(0.2f) : colour);
}

juce::Image drawToolButtonStrip(const Typefaces& faces, const ToolButtonArt& button) {
    // Box and frame count come from the same layout element by which the strip is later cut into
    // frames and placed.
    return drawFilmStrip(button.element.box.w, button.element.box.h, button.element.frames,
                         [&](juce::Graphics& g, int i) {
                             // Two frames: normal, pressed (or toggled on).
                             // Four: off, off pressed, on, on pressed.
                             const bool pressed = button.element.frames == 2 ? i == 1 : i % 2 == 1;
                             // Only a four-frame strip has on states: frame 2 is on at rest, frame
                             // 3 on and pressed. In a two-frame strip frame 1 counts as pressed,
                             // so its face is dimmed.
                             const bool on = button.element.frames == 4 && i >= 2;
                             drawToolButton(g, faces, button, on, pressed);
                         });
}
