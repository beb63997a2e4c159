#include "DisplayArt.h"

#include "AxisScales.h"
#include "EditorLayout.h"
#include "FilmStrip.h"
#include "LayoutRectangle.h"
#include "Palette.h"
#include "PixelFont.h"

namespace {

/// Label texts keep the readouts' tight spacing.
constexpr int kLabelSpacing = -1;
/// The row of a glyph's capitals that lies on a line drawn through their middle.
constexpr int kCapsMiddle = 5;
constexpr int kTickLength = 3;

/// The horizontal labels are placed 5 pixels left of the view, the vertical
/// ones 3 pixels above it: view column c is label column c + 5, view row r
/// label row r + 3.
constexpr int kHorizLabelShift = kDisplayView.x - kHorizLabels.x;
constexpr int kVertLabelShift = kDisplayView.y - kVertLabels.y;

const Box& pane(size_t i) {
    return kDisplayPanes[i];
}

/// The width of a label's ink: its glyphs' advances less the last glyph's margin.
int inkWidth(const juce::String& text) {
    return pixelTextWidth(text, kLabelSpacing) - (kGlyphRightMargin + kLabelSpacing);
}

void drawLabel(juce::Graphics& g, const juce::String& text, int x, int y) {
    drawPixelText(g, text, static_cast<float>(x), static_cast<float>(y), 1.0f, kLabelSpacing);
}

/// Pane 0 shows the left channel, pane 1 the right.
constexpr std::array<const char*, 2> kChannelNames{"L", "R"};

void drawPaneGrid(juce::Graphics& g, const Box& p, const char* channel) {
    g.setColour(palette::paneBack);
    g.fillRect(rectangle(p));
    for (int k = 1; k < kMinorDivisions; k += 2) {
        g.setColour(palette::gridMinor);
        g.fillRect(gridColumnOf(p, k, kMinorDivisions), p.y, 1, p.h);
        g.fillRect(p.x, gridRowOf(p, k, kMinorDivisions), p.w, 1);
    }
    for (int k = 1; k < kMajorDivisions; ++k) {
        g.setColour(palette::gridMajor);
        g.fillRect(gridColumnOf(p, k, kMajorDivisions), p.y, 1, p.h);
        g.fillRect(p.x, gridRowOf(p, k, kMajorDivisions), p.w, 1);
    }
    g.setColour(palette::gridBorder);
    g.drawRect(rectangle(p).expanded(1), 1);
    // The channel's name in the top left corner, where the capitals start two
    // rows in, as legible as the scales beside the pane.
    g.setColour(palette::scaleText);
    drawLabel(g, channel, p.x + 3, p.y);
}

} // namespace

juce::Image drawGrid() {
    return drawFilmStrip(kDisplayView.w, kDisplayView.h, 1, [](juce::Graphics& g, int) {
        g.fillAll(palette::displayBezel);
        for (size_t i = 0; i < kDisplayPanes.size(); ++i) {
            drawPaneGrid(g, pane(i), kChannelNames[i]);
        }
    });
}

juce::Image drawHorizLabels() {
    return drawFilmStrip(kHorizLabels.w, kHorizLabels.h, kHorizLabelFrames, [](juce::Graphics& g, int frame) {
        const float span = kTimeSpanOfFrame[static_cast<size_t>(frame)];
        for (int k = 0; k <= kMajorDivisions; ++k) {
            const int column = gridColumnOf(pane(0), k, kMajorDivisions) + kHorizLabelShift;
            g.setColour(palette::scaleText.withMultipliedAlpha(0.7f));
            g.fillRect(column, kHorizLabels.h - kTickLength, 1, kTickLength);

            const auto text = timeLabel(span, k);
            const int w = inkWidth(text);
            const int x = k == 0 ? column : k == kMajorDivisions ? column + 1 - w : column - (w - 1) / 2;
            g.setColour(palette::scaleText);
            drawLabel(g, text, x, 0);
        }
    });
}

juce::Image drawVertLabels() {
    return drawFilmStrip(kVertLabels.w, kVertLabels.h, kVertLabelFrames, [](juce::Graphics& g, int frame) {
        const float span = levelSpanOfFrame(frame);
        constexpr int tickX = kVertLabels.w - kTickLength;
        for (size_t i = 0; i < kDisplayPanes.size(); ++i) {
            for (int k = 0; k <= kMajorDivisions; ++k) {
                const int row = gridRowOf(pane(i), k, kMajorDivisions) + kVertLabelShift;
                g.setColour(palette::scaleText.withMultipliedAlpha(0.7f));
                g.fillRect(tickX, row, kTickLength, 1);

                const auto text = levelLabel(span, k);
                g.setColour(palette::scaleText);
                drawLabel(g, text, tickX - 1 - inkWidth(text), row - kCapsMiddle);
            }
        }
    });
}
