/*
 * Paints the About picture into a new image. The ground, edge lines, name, maker's line and
 * caption go on first, then a small model of the click display is set below them. That model is
 * computed from fixed sine waves and fixed indices, so repeated runs give the same scene.
 * Positions are in pixels of the image itself, with no scaling in between, so a change of its size
 * means moving the texts and the scene by hand.
 */
#include "About.h"

#include "Bevel.h"
#include "Palette.h"

#include <cmath>

namespace {

/// A level line that breathes like music, with what the display marks on it.
void drawScene(juce::Graphics& g, juce::Rectangle<float> pane) {
    // The well reaches 1.5 pixels past the pane on each side, so its rim stays visible around the
    // grid and the bars.
    drawWell(g, pane.expanded(1.5f), 2.0f, palette::paneBack);
    g.setColour(palette::gridMajor);
    for (int k = 1; k < 4; ++k) {
        g.fillRect(pane.getX() + pane.getWidth() * static_cast<float>(k) / 4.0f, pane.getY(), 1.0f,
                   pane.getHeight());
        g.fillRect(pane.getX(), pane.getY() + pane.getHeight() * static_cast<float>(k) / 4.0f,
                   pane.getWidth(), 1.0f);
    }

    // The curve's stroke is centred on its points, and the first and last lie on the pane's edges;
    // the clip cuts off the half that would spill over the rim.
    const juce::Graphics::ScopedSaveState save(g);
    g.reduceClipRegion(pane.toNearestInt());
    constexpr int points = 56;
    juce::Path line;
    // One more entry than there are steps, since both ends are plotted: index 0 at the left edge,
    // index 56 at the right.
    std::array<juce::Point<float>, points + 1> at{};
    for (int i = 0; i <= points; ++i) {
        const float t = static_cast<float>(i) / points;
        // The two sines add at most 0.28 to either side of 0.45, so the curve stays between 0.17
        // and 0.73 of the pane's height. Larger factors could push it out of the pane.
        const float swell = 0.45f + 0.18f * std::sin(t * 9.0f) + 0.1f * std::sin(t * 23.0f + 1.0f);
        at[static_cast<size_t>(i)] = {pane.getX() + t * pane.getWidth(),
                                      pane.getY() + swell * pane.getHeight()};
        i == 0 ? line.startNewSubPath(at[0]) : line.lineTo(at[static_cast<size_t>(i)]);
    }
    // Draws a bar one pixel wide from the curve at point i down to the pane's bottom. Rounding
    // puts it on whole pixels, so it is not smeared over two columns. The index must lie in 0 to
    // 56.
    const auto barFrom = [&](int i, juce::Colour colour) {
        const auto p = at[static_cast<size_t>(i)];
        g.setColour(colour);
        g.fillRect(std::round(p.x), std::round(p.y), 1.0f, pane.getBottom() - std::round(p.y));
    };
    for (const int i : {9, 30, 47}) {
        barFrom(i, palette::click);
    }
    for (const int i : {17, 18, 20, 38, 40}) {
        barFrom(i, palette::crackle);
    }
    g.setColour(palette::onset);
    // Point 25 lies at 17 + 25 / 56 * 220 = 115.2, so this line fills column 115 from top to
    // bottom.
    g.fillRect(std::round(at[25].x), pane.getY(), 1.0f, pane.getHeight());
    g.setColour(palette::levelLine);
    // Stroked last, so that the curve lies over the tops of the bars that hang from it.
    g.strokePath(line, juce::PathStrokeType(1.5f));
}

} // namespace

juce::Image drawAbout(const Typefaces& faces) {
    // The pixels start out uncleared, which works because the gradient fill below is painted over
    // the whole image before anything else.
    juce::Image image(juce::Image::ARGB, kAboutWidth, kAboutHeight, false);
    juce::Graphics g(image);
    const auto bounds = image.getBounds().toFloat();
    g.setGradientFill(
        juce::ColourGradient::vertical(palette::plateTop, 0.0f, palette::panelBottom, bounds.getBottom()));
    g.fillAll();
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawRect(bounds, 1.0f);
    g.setColour(palette::highlight);
    g.fillRect(1.0f, 1.0f, bounds.getWidth() - 2.0f, 1.0f);

    const juce::Rectangle<float> nameLine{14.0f, 8.0f, 200.0f, 30.0f};
    const auto light = faces.lightFont(30.0f);
    g.setFont(light);
    g.setColour(palette::title);
    g.drawText("Pellago", nameLine, juce::Justification::centredLeft, false);
    g.setFont(faces.boldFont(30.0f));
    g.setColour(palette::accentBlue);
    // The numeral's place follows from the measured width of the name in the light face, plus a
    // gap of 6, so another typeface does not make the two overlap.
    g.drawText("6", nameLine.withTrimmedLeft(light.getStringWidthFloat("Pellago") + 6.0f),
               juce::Justification::centredLeft, false);

    g.setFont(faces.titleFont(9.5f));
    g.setColour(palette::sectionTitle);
    g.drawText("OVRANE", juce::Rectangle<float>{0.0f, 12.0f, bounds.getWidth() - 14.0f, 11.0f},
               juce::Justification::centredRight, false);

    g.setFont(faces.captionFont(12.0f));
    g.setColour(palette::caption);
    g.drawText("Click and crackle restoration", juce::Rectangle<float>{15.0f, 38.0f, 230.0f, 14.0f},
               juce::Justification::centredLeft, false);

    // The pane spans x 17 to 237, which leaves 17 pixels free on both sides of a picture 254 wide.
    drawScene(g, {17.0f, 60.0f, 220.0f, 42.0f});
    return image;
}
