/*
 * Draws the frames of the panel's switches and of the select button as vector art and stacks them
 * into strips. `drawSwitch` places the key first and derives the lamp's and the word's positions
 * from it, so one shift moves a pressed switch as a whole. The select button reuses `drawKey` and
 * `drawLamp` without a word, which is why it needs no typefaces. Layers are painted from back to
 * front, so the order of the fills matters throughout.
 */
#include "ToggleButtons.h"

#include "Bevel.h"
#include "FilmStrip.h"
#include "Palette.h"

namespace {

// Leaves 2 free at either side, 2.5 above and 3.5 below; the larger gap at the foot takes the
// shadow and the sinking of a pressed key.
const juce::Rectangle<float> kKeyArea{2.0f, 2.5f, kSwitchWidth - 4.0f, kSwitchHeight - 6.0f};
constexpr float kKeyCorner = 4.0f;
constexpr float kLampRadius = 3.4f;
/// A pressed key and all on it sit this much lower.
constexpr float kPressDepth = 0.75f;

// Every look but the enable look gets amber.
juce::Colour lampColour(SwitchLook look) {
    return look == kEnableLook ? palette::accentBlue : palette::lampAmber;
}

// Paints the shadow, then the face over it, then the rim, so the shadow shows only around the key.
void drawKey(juce::Graphics& g, juce::Rectangle<float> area, bool pressed) {
    juce::Path key;
    key.addRoundedRectangle(area, kKeyCorner);
    if (pressed) {
        drawSoftShadow(g, key, {0.3f, 0.5f}, 1.5f, juce::Colours::black.withAlpha(0.55f));
        g.setGradientFill(juce::ColourGradient::vertical(palette::pressedFaceTop, area.getY(),
                                                         palette::pressedFaceBottom, area.getBottom()));
    } else {
        drawSoftShadow(g, key, kShadowOffset * 1.4f, 3.0f, juce::Colours::black.withAlpha(0.7f));
        g.setGradientFill(juce::ColourGradient::vertical(palette::faceTop, area.getY(), palette::faceBottom,
                                                         area.getBottom()));
    }
    g.fillPath(key);

    // The rim runs from light at the top left to dark at the bottom right; pressing nearly removes
    // the light end.
    const auto rimLight =
        pressed ? juce::Colours::white.withAlpha(0.04f) : palette::highlight.withMultipliedAlpha(1.4f);
    g.setGradientFill(juce::ColourGradient(rimLight, area.getX(), area.getY(),
                                           juce::Colours::black.withAlpha(0.4f), area.getRight(),
                                           area.getBottom(), false));
    g.strokePath(key, juce::PathStrokeType(0.75f));
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    // A thinner dark line on the same path covers the middle of the rim, leaving about 0.175 of
    // the gradient at full strength on either side.
    g.strokePath(key, juce::PathStrokeType(0.4f));
}

void drawLamp(juce::Graphics& g, juce::Point<float> centre, juce::Colour colour, bool lit) {
    const auto lens = juce::Rectangle<float>(2.0f * kLampRadius, 2.0f * kLampRadius).withCentre(centre);
    // The lamp sits in a small bezel cut into the key.
    g.setColour(juce::Colours::black.withAlpha(0.65f));
    // Reaches 1 beyond the lens, which is filled later and leaves this ring visible.
    g.fillEllipse(lens.expanded(1.0f));
    if (lit) {
        // The halo has a radius of 3.4 + 4 = 7.4 and fades to nothing there, keeping its hue; it
        // lies over the bezel and under the lens.
        const auto halo = lens.expanded(4.0f);
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.45f), centre, colour.withAlpha(0.0f),
                                               {halo.getRight(), centre.y}, true));
        g.fillEllipse(halo);
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.9f), centre.translated(-0.8f, -0.8f), colour,
                                               {lens.getRight(), centre.y}, true));
    } else {
        g.setGradientFill(juce::ColourGradient(palette::lampOff.brighter(0.25f),
                                               centre.translated(-1.0f, -1.0f), palette::lampOff.darker(0.4f),
                                               {lens.getRight(), lens.getBottom()}, true));
    }
    // Fills with whichever gradient the branch above set last.
    g.fillEllipse(lens);
    // A glint where the light falls on the lens.
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.7f : 0.18f));
    g.fillEllipse(juce::Rectangle<float>(1.4f, 1.1f).withCentre(centre.translated(-1.2f, -1.3f)));
}

} // namespace

void drawSwitch(juce::Graphics& g, const Typefaces& faces, SwitchLook look, bool on, bool pressed) {
    const auto key = pressed ? kKeyArea.translated(0.0f, kPressDepth) : kKeyArea;
    drawKey(g, key, pressed);
    // With the lamp at 9.5, a lit halo ends at 9.5 + 7.4 = 16.9, just short of the word area that
    // starts at 17. Moving or enlarging the lamp means checking that trim too.
    drawLamp(g, {key.getX() + 9.5f, key.getCentreY()}, lampColour(look), on);

    const auto wordArea = key.withTrimmedLeft(17.0f).withTrimmedRight(3.0f);
    g.setFont(faces.titleFont(11.0f));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // A dark copy half a unit higher goes under the word, so the letters look cut into the key.
    g.drawText(on ? "ON" : "OFF", wordArea.translated(0.0f, -0.5f), juce::Justification::centred, false);
    g.setColour(on ? palette::title : palette::wordOff);
    g.drawText(on ? "ON" : "OFF", wordArea, juce::Justification::centred, false);
}

juce::Image drawSwitchStrip(const Typefaces& faces, SwitchLook look) {
    return drawFilmStrip(kSwitchWidth, kSwitchHeight, kSwitchFrames, [&](juce::Graphics& g, int frame) {
        // The upper half of the frame number is on, the odd ones are pressed: frame 3 is both.
        const bool on = frame >= 2;
        const bool pressed = frame % 2 == 1;
        drawSwitch(g, faces, look, on, pressed);
    });
}

juce::Image drawSelectButtonStrip() {
    return drawFilmStrip(kSwitchWidth, kSwitchHeight, kSelectButtonFrames, [](juce::Graphics& g, int frame) {
        const bool pressed = frame == 1;
        const auto key = pressed ? kKeyArea.translated(0.0f, kPressDepth) : kKeyArea;
        drawKey(g, key, pressed);
        // Here the lamp follows the press itself, as the button has no on state.
        drawLamp(g, key.getCentre(), palette::accentBlue, pressed);
    });
}
