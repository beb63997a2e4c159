/*
 * Paints a still of the whole editor window from the artwork, with fixed settings, levels and
 * events standing where live ones would be. `drawPreview` scales the graphics context once and
 * then works in editor units, laying the panel down first and the tool bar, display, controls and
 * meters over it. Widget strips go through `drawFrame`, which picks one frame, and texts through
 * `drawBitmapText`, which copies glyphs out of a font image. The display replays `fakeEvents` in
 * time order, because `drawPane` hangs its click bars on the last level it has seen.
 */
#include "Preview.h"

#include "AxisScales.h"
#include "EditorLayout.h"
#include "LayoutRectangle.h"
#include "Meter.h"
#include "Palette.h"
#include "PixelFont.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

/// A frame of a one-column strip, scaled into `dest` as the widgets draw it.
void drawFrame(juce::Graphics& g, const juce::Image& strip, int frames, int frame, const Box& dest) {
    // Frames are stacked from the top, so the strip's height has to be a multiple of `frames`; a
    // remainder would shift the later frames.
    const int frameH = strip.getHeight() / frames;
    g.drawImage(strip, dest.x, dest.y, dest.w, dest.h, 0, frame * frameH, strip.getWidth(), frameH);
}

/// The blue font's text, centred in `box` as the editor's texts are, glyphs
/// from `selectionFont` for characters from `selStart` up to `selEnd`.
struct TextLook {
    const juce::Image* font;
    int spacing;
    // Null keeps every character in `font`, whatever the selection range says.
    const juce::Image* selectionFont = nullptr;
    int selStart = 0;
    int selEnd = 0;
    // Characters before the caret; a negative value draws none.
    int caret = -1;
};

// The advance is the glyph's width plus the spacing, the same sum that `pixelTextWidth` makes, so
// the centring and the caret agree with the glyphs. A text wider than its box starts left of it
// and spills over both sides.
void drawBitmapText(juce::Graphics& g, const juce::String& text, const Box& box, const TextLook& look) {
    // The loop and the selection count bytes while the caret counts characters; the two agree for
    // ASCII text, which is what the fonts hold.
    const auto bytes = text.toStdString();
    const int textWidth = pixelTextWidth(text, look.spacing);
    int x = box.x + (box.w - textWidth) / 2;
    const int y = box.y + (box.h - kGlyphHeight) / 2;
    const int originX = x;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int glyph = glyphIndex(bytes[i]);
        const int width = kGlyphWidths[static_cast<size_t>(glyph)];
        const bool selected = static_cast<int>(i) >= look.selStart && static_cast<int>(i) < look.selEnd;
        const auto& font = selected && look.selectionFont != nullptr ? *look.selectionFont : *look.font;
        // Source and target have the same size, so a glyph is not resampled here; only the
        // context's own scale enlarges it.
        g.drawImage(font, x, y, width, kGlyphHeight, glyphOffset(glyph), 0, width, kGlyphHeight);
        x += width + look.spacing;
    }
    // Drawn after the glyphs so that it stays on top of them. With "4.0 ms" and caret 3 it stands
    // at the width of "4.0".
    if (look.caret >= 0) {
        const int caretX = originX + pixelTextWidth(text.substring(0, look.caret), look.spacing);
        g.setColour(palette::caret);
        g.fillRect(caretX, box.y + (box.h - kGlyphHeight) / 2, 2, kGlyphHeight);
    }
}

/// The meter bar's rule: the lit slice from the bottom to the level, and the
/// one-row peak line, both copied from the image at their own heights.
void drawMeterBar(juce::Graphics& g, const juce::Image& image, const Box& b, float levelDb, float peakDb) {
    const int length = b.h;
    // The lit height is rounded but the peak's is cut off: in a bar 100 high, a position of 0.456
    // lights 46 rows, while a peak there marks the 45th row from the bottom.
    const int p = juce::roundToInt(meterPosition(kMeterScale, levelDb) * static_cast<float>(length));
    const int imageH = image.getHeight();
    // Rows are counted from the bottom of both bar and image, so a row of the bar shows the same
    // colour at any level. The image must be at least as high as the lit slice.
    g.drawImage(image, b.x, b.bottom() - p, b.w, p, 0, imageH - p, image.getWidth(), p);
    const int q = static_cast<int>(meterPosition(kMeterScale, peakDb) * static_cast<float>(length));
    // A peak at the very bottom of the scale has no row to mark.
    if (q > 0) {
        g.drawImage(image, b.x, b.bottom() - q, b.w, 1, 0, imageH - q, image.getWidth(), 1);
    }
}

/// A display event as the chain reports it: seconds before now, kind, value.
struct FakeEvent {
    // Zero or negative: 0 is now, the pane's right edge.
    float dt;
    int kind; ///< 1 level, 2 click, 3 crackle, 4 onset
    // The level in dB for kind 1; the other kinds carry 0 and `drawPane` does not read it.
    float value;
};

/// A level line that swings across the grid's lines, passing through the
/// middle intersection, with clicks, crackle and an onset along it.
std::vector<FakeEvent> fakeEvents(float span, float levelSpan, int channel) {
    std::vector<FakeEvent> events;
    constexpr int steps = 96;
    // Both ends are included, giving 97 level points from `-span` to 0.
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / steps;
        // Through the pane's middle (half the span, half the level range) at f = 0.5.
        const float swing = std::sin((f - 0.5f) * 6.2832f * 1.5f);
        const float depth = channel == 0 ? 0.3f : 0.2f;
        // The level goes in before any mark of the same step, so a click finds the line's height
        // at its own time. For channel 0 the swing of 0.3 keeps the level between 0.2 and 0.8 of
        // the range: with 40 dB, from -8 to -32 dB.
        events.push_back({-span * (1.0f - f), 1, -levelSpan * (0.5f + depth * swing)});
        if (i == 20 || i == 71) {
            events.push_back({-span * (1.0f - f), 2, 0.0f});
        }
        // Steps 57, 59 and 61: three crackle bars close together.
        if (i >= 57 && i <= 62 && i % 2 == 1) {
            events.push_back({-span * (1.0f - f), 3, 0.0f});
        }
        if (i == 36) {
            events.push_back({-span * (1.0f - f), 4, 0.0f});
        }
    }
    return events;
}

// Adds the half on the value's own side of zero before the cast drops the fraction: 2.5 gives 3
// and -2.5 gives -3.
int roundHalfAway(float v) {
    return static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

/// The click display's paint, for one pane, in view coordinates.
void drawPane(juce::Graphics& g, const Box& pane, float span, float levelSpan, int channel) {
    const juce::Graphics::ScopedSaveState save(g);
    // Keeps the thick line and the bars inside this pane; the saved state lifts the clip again on
    // return, before the next pane is drawn.
    g.reduceClipRegion(rectangle(pane));
    const float lo = -span;
    const float dbLo = -levelSpan;
    bool havePoint = false;
    juce::Point<float> last;
    for (const auto& e : fakeEvents(span, levelSpan, channel)) {
        if (e.dt < lo) {
            continue;
        }
        // 0 at the pane's left edge, 1 at its right. With a span of 2 s, an event at -0.5 s lands
        // at 0.75 of the width.
        const float fx = (e.dt - lo) / (0.0f - lo);
        const int px = pane.x + roundHalfAway(fx * static_cast<float>(pane.w));
        switch (e.kind) {
        case 1: {
            // 0 dB lies at the top and `-levelSpan` at the bottom. In a pane 100 high with a 40 dB
            // range, -10 dB is 0.75 of the way up, 25 below the top.
            const juce::Point<float> p{static_cast<float>(pane.x) + fx * static_cast<float>(pane.w),
                                       static_cast<float>(pane.y) +
                                           (1.0f - (e.value - dbLo) / (0.0f - dbLo)) *
                                               static_cast<float>(pane.h)};
            // The first point has nothing to join to; it just starts the line.
            if (havePoint) {
                g.setColour(palette::levelLine);
                g.drawLine({last, p}, 1.5f);
            }
            last = p;
            havePoint = true;
            break;
        }
        case 2:
        case 3:
            // Bars reach from the level line down to the pane's foot, so without a level yet there
            // is no height to start from.
            if (havePoint) {
                const int top = roundHalfAway(last.y);
                // A level at or below the bottom of the range leaves no bar.
                if (top < pane.bottom()) {
                    g.setColour(e.kind == 2 ? palette::click : palette::crackle);
                    g.fillRect(px, top, 1, pane.bottom() - top);
                }
            }
            break;
        case 4:
            g.setColour(palette::onset);
            g.fillRect(px, pane.y, 1, pane.h);
            break;
        default:
            break;
        }
    }
}

void drawDisplay(juce::Graphics& g, const Artwork& art, PreviewAxes axes) {
    drawFrame(g, art.find(kGridAsset), 1, 0, kDisplayView);
    drawFrame(g, art.find(kHorizLabelsAsset), kHorizLabelFrames, axes.horizFrame, kHorizLabels);
    drawFrame(g, art.find(kVertLabelsAsset), kVertLabelFrames, axes.vertFrame, kVertLabels);
    const juce::Graphics::ScopedSaveState save(g);
    // The panes' boxes are relative to the display view, whereas the grid and labels above are
    // placed in editor coordinates and must be drawn before this shift.
    g.setOrigin(kDisplayView.x, kDisplayView.y);
    // The same frame numbers choose the label images and the plotted ranges, so the scales match
    // the curve. `horizFrame` indexes this table directly and must be a valid entry.
    const float span = kTimeSpanOfFrame[static_cast<size_t>(axes.horizFrame)];
    const float levelSpan = levelSpanOfFrame(axes.vertFrame);
    for (size_t ch = 0; ch < kDisplayPanes.size(); ++ch) {
        drawPane(g, kDisplayPanes[ch], span, levelSpan, static_cast<int>(ch));
    }
}

void drawToolBar(juce::Graphics& g, const Artwork& art) {
    for (const auto& button : kToolButtons) {
        const ToolBarElement& e = button.element;
        // Set A is on; the preset menu is open (its button pressed); the rest rest.
        const juce::String asset(e.asset);
        // Frame 2 of a four-frame strip is on and at rest, frame 1 is off and pressed.
        const int frame = asset.contains("CACHE_A") ? 2 : asset.contains("PRESET_2st") ? 1 : 0;
        drawFrame(g, art.find(e.asset), e.frames, frame, e.box);
    }
    // Held in a local because `TextLook` keeps only a pointer to the font.
    const auto font = art.find(kFontBlueAsset);
    drawBitmapText(g, "Vinyl Light Clean*", kToolBarLayout[kPresetNameElement].box, {&font, -1});
}

void drawControls(juce::Graphics& g, const Artwork& art) {
    const auto blue = art.find(kFontBlueAsset);
    const auto neg = art.find(kFontBlueNegAsset);
    // Frames and texts are paired by knob index, so both arrays must have an entry for every knob
    // in `kKnobs`.
    const std::array<int, 5> knobFrames{44, 0, 100, 65, 130};
    const std::array<const char*, 5> values{"12.0 dB", "4.0 ms", "-12.0 dB", "6.0 dB", "+6.0 dB"};
    for (size_t k = 0; k < kKnobs.size(); ++k) {
        drawFrame(g, art.find(kKnobAsset), kKnobFrames, knobFrames[k], kKnobs[k].knob);
        TextLook look{&blue, -1};
        if (k == 1) {
            // Being typed: "4.0" selected, the caret after it.
            look = {&blue, -1, &neg, 0, 3, 3};
        }
        drawBitmapText(g, values[k], valueTextBox(kKnobs[k].knob), look);
    }
    // Click enable on, crack enable on and pressed, the others off.
    std::array<int, kNumSwitches> switchFrames{};
    // The array starts at 0, off and at rest; 2 adds on, 3 adds on and pressed.
    switchFrames[kClickEnableSwitch] = 2;
    switchFrames[kCrackEnableSwitch] = 3;
    for (const auto& s : kSwitchLayout) {
        // The state is looked up by the switch's name, not its place in the layout, so reordering
        // the layout keeps the states right.
        drawFrame(g, art.find(kSwitchLookAssets[s.look]), kSwitchFrames, switchFrames[s.name], s.box);
    }
}

void drawOutput(juce::Graphics& g, const Artwork& art) {
    const auto meter = art.find(kMeterAsset);
    drawMeterBar(g, meter, kMeters[0], -9.9f, -6.0f);
    drawMeterBar(g, meter, kMeters[1], -20.0f, -2.0f);
    const auto blue = art.find(kFontBlueAsset);
    const auto red = art.find(kFontRedAsset);
    // The readouts are fixed texts, not worked out from the bars; the second is above 0 dB and
    // therefore takes the red font.
    drawBitmapText(g, "-9.9", kPeakReadouts[0], {&blue, -1});
    drawBitmapText(g, "1.5", kPeakReadouts[1], {&red, -1});
}

} // namespace

juce::Image drawPreview(const Artwork& art, PreviewAxes axes, int scale) {
    // The image is created uncleared, so the panel, painted first over the full window, has to
    // cover every pixel.
    juce::Image image(juce::Image::ARGB, kEditor.w * scale, kEditor.h * scale, false);
    juce::Graphics g(image);
    // From here on all positions are in editor units: at scale 2 a font pixel covers a 2 x 2
    // square of the image.
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    drawFrame(g, art.find(kPanelAsset), 1, 0, kEditor);
    drawToolBar(g, art);
    drawDisplay(g, art, axes);
    drawControls(g, art);
    drawOutput(g, art);
    return image;
}
