/*
 * Paints what lies under the editor's widgets into one image, from back to front: a gradient over
 * the whole area, the tool bar's band, three raised plates, then what lies on the plates, and last
 * the value recesses and captions. Positions start from the layout's boxes, so a control that
 * moves takes its recess and caption along, while the small offsets around them are literals here.
 * The helpers draw in widget units and rely on the scale that drawPanel sets on the graphics
 * context first.
 */
#include "Panel.h"

#include "Bevel.h"
#include "EditorLayout.h"
#include "LayoutRectangle.h"
#include "Meter.h"
#include "Palette.h"
#include "PixelFont.h"

#include <cmath>

namespace {

constexpr float kPlateCorner = 5.0f;
constexpr float kCaptionHeight = 11.0f;
constexpr float kTitleHeight = 9.5f;
/// Room between a control and its caption.
constexpr int kCaptionGap = 4;
constexpr int kCaptionWidth = 72;
/// Scale numbers keep the readouts' tight spacing.
constexpr int kScaleSpacing = -1;

/// Rounds a length to the artwork's pixel grid, so that thin lines stay crisp.
float snap(float units) {
    // With a scale of 4, for example, 10.3 units are 41.2 pixels, which round to 41 and give back
    // 10.25 units.
    return std::round(units * kArtScale) / kArtScale;
}

/// A box of the layout as the rectangle that drawing takes.
juce::Rectangle<float> area(const Box& b) {
    return rectangle(b).toFloat();
}

void drawCaption(juce::Graphics& g, const Typefaces& faces, const juce::String& text,
                 juce::Rectangle<float> where, juce::Justification justification) {
    g.setFont(faces.captionFont(kCaptionHeight));
    g.setColour(palette::caption);
    g.drawText(text, where, justification, false);
}

void drawTitle(juce::Graphics& g, const Typefaces& faces, const juce::String& text,
               juce::Rectangle<float> where, juce::Justification justification) {
    g.setFont(faces.titleFont(kTitleHeight));
    g.setColour(palette::sectionTitle);
    g.drawText(text, where, justification, false);
}

float captionWidth(const Typefaces& faces, const juce::String& text) {
    // Must measure with the font and height that drawCaption uses, because the legend's spacing
    // and the gap in the repair plate's seam are computed from this width.
    return faces.captionFont(kCaptionHeight).getStringWidthFloat(text);
}

void drawToolBarBand(juce::Graphics& g) {
    const auto band = area(kToolBar);
    g.setGradientFill(juce::ColourGradient::vertical(palette::toolBarTop, band.getY(), palette::toolBarBottom,
                                                     band.getBottom()));
    g.fillRect(band);
    // The panel below rises out of the band: its edge catches the light.
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // The dark line takes the band's last half unit and the light one the first half unit below
    // it, so the two touch without overlapping.
    g.fillRect(band.getX(), band.getBottom() - 0.5f, band.getWidth(), 0.5f);
    g.setColour(palette::highlight);
    g.fillRect(band.getX(), band.getBottom(), band.getWidth(), 0.5f);

    const auto name = area(kToolBarLayout[kPresetNameElement].box);
    drawWell(g, name.expanded(1.5f, 1.5f), 3.0f);
}

void drawProductName(juce::Graphics& g, const Typefaces& faces) {
    const auto plate = area(kDisplayPlate);
    // Its descenders end above the time axis's click area, which starts at y 50.
    const juce::Rectangle<float> line{plate.getX() + 9.0f, plate.getY() - 0.5f, 200.0f, 15.5f};
    const auto light = faces.lightFont(16.0f);
    g.setFont(light);
    g.setColour(palette::title);
    g.drawText("Pellago", line, juce::Justification::centredLeft, false);
    // The digit starts 4 units after the measured end of the name, so this has to be the same font
    // the name was drawn with.
    const float nameWidth = light.getStringWidthFloat("Pellago");
    g.setFont(faces.boldFont(16.0f));
    g.setColour(palette::accentBlue);
    g.drawText("6", line.withTrimmedLeft(nameWidth + 4.0f), juce::Justification::centredLeft, false);
}

/// One mark of the legend, drawn as the display draws it, in a 10 x 10 square.
enum class Mark { level, click, crackle, onset };

// Draws at fixed offsets from the square's corner without scaling, so the square has to be 10
// units wide and high for the mark to fill it.
void drawMark(juce::Graphics& g, Mark mark, juce::Rectangle<float> square) {
    const float x = square.getX();
    const float y = square.getY();
    switch (mark) {
    case Mark::level: {
        juce::Path line;
        line.startNewSubPath(x, y + 7.0f);
        line.lineTo(x + 3.0f, y + 3.0f);
        line.lineTo(x + 6.0f, y + 6.0f);
        line.lineTo(x + 10.0f, y + 2.0f);
        g.setColour(palette::levelLine);
        g.strokePath(line, juce::PathStrokeType(1.5f));
        break;
    }
    case Mark::click:
    case Mark::crackle:
        g.setColour(mark == Mark::click ? palette::click : palette::crackle);
        // Click and crackle share one shape and differ in colour. The three bars have different
        // heights but a common foot at y + 10: 2 + 8, 4 + 6 and 3 + 7.
        g.fillRect(x + 2.0f, y + 2.0f, 1.0f, 8.0f);
        g.fillRect(x + 5.0f, y + 4.0f, 1.0f, 6.0f);
        g.fillRect(x + 8.0f, y + 3.0f, 1.0f, 7.0f);
        break;
    case Mark::onset:
        g.setColour(palette::onset);
        g.fillRect(x + 4.5f, y, 1.0f, 10.0f);
        break;
    }
}

void drawLegend(juce::Graphics& g, const Typefaces& faces) {
    struct Entry {
        Mark mark;
        const char* text;
    };
    constexpr std::array<Entry, 4> entries{{
        {Mark::level, "Level"},
        {Mark::click, "Click"},
        {Mark::crackle, "Crackle"},
        {Mark::onset, "Onset"},
    }};
    constexpr float markSize = 10.0f;
    constexpr float markGap = 4.0f;
    constexpr float entryGap = 16.0f;
    const float top = static_cast<float>(kVertAxisCtl.bottom()) + 3.0f;
    float x = static_cast<float>(kDisplayView.x) + 1.0f;
    for (const auto& e : entries) {
        // One unit down centres the 10 unit mark on the 12 unit line of its caption.
        drawMark(g, e.mark, {x, top + 1.0f, markSize, markSize});
        x += markSize + markGap;
        const float w = captionWidth(faces, e.text);
        drawCaption(g, faces, e.text, {x, top, w + 1.0f, 12.0f}, juce::Justification::centredLeft);
        // Each entry advances x by its mark, the gap, the caption's own width and the space
        // between entries: a caption 30 wide takes 10 + 4 + 30 + 16 = 60 units.
        x += w + entryGap;
    }
}

void drawDisplaySection(juce::Graphics& g, const Typefaces& faces) {
    drawProductName(g, faces);
    drawWell(g, area(kDisplayView).expanded(2.0f), 3.0f, palette::displayBezel.darker(0.6f));
    drawLegend(g, faces);
}

/// The unlit bar: the meter's own colours, dimmed, in a slot.
void drawMeterSlot(juce::Graphics& g, const Box& meter) {
    drawWell(g, area(meter).expanded(1.0f), 1.5f);
    for (int row = 0; row < meter.h; ++row) {
        for (int column = 0; column < meter.w; ++column) {
            // meterPixel looks up its shading by column without a range check, so a meter may be
            // no wider than kMeterImageWidth. That width comes from kMeters[0], as does the height
            // the row colours are computed for, so the meters have to share one size.
            g.setColour(meterPixel(column, row).withMultipliedBrightness(0.16f));
            g.fillRect(meter.x + column, meter.y + row, 1, 1);
        }
    }
}

/// Ticks on the inner sides of both meters at every point of the dB scale,
/// with the point's level between them.
void drawMeterScale(juce::Graphics& g) {
    const auto& left = kMeters[0];
    const auto& right = kMeters[1];
    constexpr float tickLength = 3.0f;
    const float leftTick = static_cast<float>(left.right()) + 2.0f;
    // The tick's length is taken off as well, which leaves the same gap of 2 units beside either
    // meter. If the left one ended at 20 and the right one began at 50, the ticks would cover 22
    // to 25 and 45 to 48, with the numbers centred on 35.
    const float rightTick = static_cast<float>(right.x) - 2.0f - tickLength;
    const float middle = (static_cast<float>(left.right()) + static_cast<float>(right.x)) / 2.0f;
    for (const auto& point : kMeterScale) {
        // The bar's lit length at this level, from the bottom.
        const float y = static_cast<float>(left.bottom()) - point.out * static_cast<float>(left.h);
        // Half a unit up centres the tick, one unit high, on the level. Both ticks use the left
        // meter's bottom and height, so they fit the right meter only while the two stand level.
        const float tickTop = snap(y - 0.5f);
        g.setColour(palette::scaleText.withMultipliedAlpha(0.8f));
        g.fillRect(leftTick, tickTop, tickLength, 1.0f);
        g.fillRect(rightTick, tickTop, tickLength, 1.0f);

        const auto text = juce::String(juce::roundToInt(point.in));
        // pixelTextWidth counts the spacing and the right margin of the last glyph too, and both
        // come off here so that the visible ink is centred. Two glyphs 7 wide with a margin of 1
        // and spacing of -1 measure 12; the correction is 1 - 1 = 0, and the ink does end at 6 + 6
        // = 12.
        const int ink = pixelTextWidth(text, kScaleSpacing) - (kGlyphRightMargin + kScaleSpacing);
        const float x = std::round(middle - static_cast<float>(ink) / 2.0f);
        // Capitals fill glyph rows 2 to 8: their middle on the tick.
        const float top = std::round(y - 5.5f);
        g.setColour(palette::scaleText);
        drawPixelText(g, text, x, top, 1.0f, kScaleSpacing);
    }
}

void drawOutputSection(juce::Graphics& g, const Typefaces& faces) {
    const auto plate = area(kOutputPlate);
    drawTitle(g, faces, "OUTPUT", {plate.getX(), plate.getY() + 2.0f, plate.getWidth(), 11.0f},
              juce::Justification::centred);
    for (const auto& readout : kPeakReadouts) {
        drawWell(g, area(readout).expanded(1.5f, 1.0f), 2.0f);
    }
    for (size_t i = 0; i < kMeters.size(); ++i) {
        const auto& meter = kMeters[i];
        drawMeterSlot(g, meter);
        const juce::Rectangle<float> below{static_cast<float>(meter.x) - 6.0f,
                                           static_cast<float>(meter.bottom()) + 3.0f,
                                           static_cast<float>(meter.w) + 12.0f, 11.0f};
        // Channel names are matched to meters by index, so kMeterChannels needs an entry for each
        // meter, in the same order. The caption's area reaches 6 units past the bar on both sides,
        // as the bar is narrow.
        drawCaption(g, faces, kMeterChannels[i], below, juce::Justification::centred);
    }
    drawMeterScale(g);
}

void drawRepairSection(juce::Graphics& g, const Typefaces& faces) {
    const auto plate = area(kRepairPlate);
    const float seam = static_cast<float>(kRepairSeamY);
    const auto& monitor = kSwitches[kMonitorSwitch].element.box;
    // The seam breaks for the monitor switch and its caption. This assumes the caption stands to
    // the left of the switch, where drawSwitchCaptions ends it kCaptionGap before the box. With
    // the switch at x 300 and a caption 40 wide, the text starts at 256 and the left piece of the
    // line stops at 252.
    const float monitorCaptionLeft =
        static_cast<float>(monitor.x - kCaptionGap) - captionWidth(faces, kSwitches[kMonitorSwitch].caption);
    drawEngravedLine(g, plate.getX() + 4.0f, monitorCaptionLeft - 4.0f, seam);
    drawEngravedLine(g, static_cast<float>(monitor.right()) + 2.0f, plate.getRight() - 4.0f, seam);

    const auto titleArea = [&](float top) {
        // Ends 4 units short of the plate's right edge, in line with the end of the seam.
        return juce::Rectangle<float>{plate.getRight() - 84.0f, top, 80.0f, 11.0f};
    };
    drawTitle(g, faces, "CLICK", titleArea(plate.getY() + 2.0f), juce::Justification::centredRight);
    drawTitle(g, faces, "CRACKLE", titleArea(seam + 2.0f), juce::Justification::centredRight);
}

void drawKnobCaptions(juce::Graphics& g, const Typefaces& faces) {
    for (const auto& k : kKnobs) {
        // The value text's box is derived from the knob's, so the recess and the caption below it
        // follow the knob.
        const auto text = valueTextBox(k.knob);
        drawWell(g, area(text), 2.0f);
        // Low enough that the onset switch's corner stays clear of "Onset thresh".
        const juce::Rectangle<float> below{static_cast<float>(k.knob.x) - 14.0f,
                                           static_cast<float>(text.bottom()) + 3.5f,
                                           static_cast<float>(k.knob.w) + 28.0f, 11.0f};
        drawCaption(g, faces, k.caption, below, juce::Justification::centred);
    }
}

void drawSwitchCaptions(juce::Graphics& g, const Typefaces& faces) {
    for (const auto& s : kSwitches) {
        const auto b = area(s.element.box);
        // Captions at the side take the switch's own height, which centres the text on it
        // vertically. They have kCaptionWidth units of room, so a longer caption needs that
        // constant raised. A caption above ends 2.5 units over the switch (13.5 - 11).
        switch (s.side) {
        case CaptionSide::right:
            drawCaption(g, faces, s.caption,
                        {b.getRight() + kCaptionGap, b.getY(), kCaptionWidth, b.getHeight()},
                        juce::Justification::centredLeft);
            break;
        case CaptionSide::left:
            drawCaption(g, faces, s.caption,
                        {b.getX() - kCaptionGap - kCaptionWidth, b.getY(), kCaptionWidth, b.getHeight()},
                        juce::Justification::centredRight);
            break;
        case CaptionSide::above:
            drawCaption(g, faces, s.caption,
                        {b.getX() - 10.0f, b.getY() - 13.5f, b.getWidth() + 20.0f, 11.0f},
                        juce::Justification::centred);
            break;
        }
    }
}

} // namespace

juce::Image drawPanel(const Typefaces& faces) {
    // The image starts uncleared; the opaque gradient that fills it below has to come before
    // anything else is drawn.
    juce::Image panel(juce::Image::ARGB, kEditor.w * kArtScale, kEditor.h * kArtScale, false);
    juce::Graphics g(panel);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(kArtScale)));

    g.setGradientFill(juce::ColourGradient::vertical(palette::panelTop, 0.0f, palette::panelBottom,
                                                     static_cast<float>(kEditor.h)));
    g.fillAll();
    drawToolBarBand(g);
    for (const auto& plate : {kDisplayPlate, kOutputPlate, kRepairPlate}) {
        // The plates go down before the sections, since a plate drawn later would cover the
        // titles, wells and scale that lie on it.
        drawRaisedPlate(g, area(plate), kPlateCorner);
    }
    drawDisplaySection(g, faces);
    drawOutputSection(g, faces);
    drawRepairSection(g, faces);
    drawKnobCaptions(g, faces);
    drawSwitchCaptions(g, faces);
    return panel;
}
