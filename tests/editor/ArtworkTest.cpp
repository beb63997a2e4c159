// The committed artwork against what the editor does with it: every strip
// holds its frame grid, the fonts follow the glyph-width table with the empty
// columns their spacing needs, and the scales sit where the meter and the
// click display plot their values.

#include "PixelFont.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <string>

namespace {

// The font strips, the meter bar and the about picture are outside this factor: their tests
// compare against unscaled sizes.
constexpr int kScale = 2; // strips, panel and grid are made at twice their widget size

// Builds the path from the compile-time assets folder, so the tests do not depend on the directory
// they are started from.
juce::File asset(const char* folder, const char* name) {
    return juce::File(PEL_ASSETS_DIR).getChildFile(folder).getChildFile(name);
}

// A missing or undecodable file gives an invalid image instead of an error, which is why callers
// check isValid() before they trust any pixel.
juce::Image load(const char* name) {
    return juce::ImageFileFormat::loadFrom(asset("gui", name));
}

// The weights add up to 1000, so the result stays within 0 to 255; pure green gives 255 * 587 /
// 1000 = 149. Alpha plays no part, so tests that care about coverage look at it separately.
int luminance(juce::Colour c) {
    return (c.getRed() * 299 + c.getGreen() * 587 + c.getBlue() * 114) / 1000;
}

// Any alpha above zero counts, however faint. JUCE returns transparent black for a position
// outside the image, so such a probe reads as empty.
bool inked(const juce::Image& image, int x, int y) {
    return image.getPixelAt(x, y).getAlpha() > 0;
}

struct GridCase {
    const char* name;
    int columns, rows; // the editor's frame grid
    int width, height; // the widget's size in editor pixels
};

TEST(Artwork, EveryImageHoldsItsFrameGridAtTwiceTheWidgetSize) {
    constexpr std::array<GridCase, 18> cases{{
        {"ovrane_PELLAGO_panel.png", 1, 1, 722, 268},
        {"Ovrane_Kv_DISPLAYgridSTEREO.png", 1, 1, 393, 177},
        {"Ovrane_STANDARDS_dial.png", 1, 131, 44, 36},
        {"Ovrane_Standards_SelectButton.png", 1, 2, 58, 32},
        {"Ovrane_STANDARD_enablebutton.png", 1, 4, 58, 32},
        {"Ovrane_Bypass_button.png", 1, 4, 58, 32},
        {"Ovrane_Kv_MONITORbutton.png", 1, 4, 58, 32},
        {"Ovrane_Kv_DISPLAYlabels_HORIZONTAL.png", 1, 4, 399, 13},
        {"Ovrane_Kv_DISPLAYlabels_VERTICAL.png", 1, 14, 22, 184},
        {"Ovrane_STANDARDS_TB_BYPASS.png", 1, 4, 47, 30},
        {"Ovrane_STANDARDS_TB_UNDO.png", 1, 2, 41, 30},
        {"Ovrane_STANDARDS_TB_COPY.png", 1, 2, 41, 30},
        {"Ovrane_STANDARDS_TB_CACHE_A.png", 1, 4, 21, 30},
        {"Ovrane_STANDARDS_TB_CACHE_B.png", 1, 4, 21, 30},
        {"Ovrane_STANDARDS_TB_PREVIOUS.png", 1, 2, 21, 30},
        {"Ovrane_STANDARDS_TB_NEXT.png", 1, 2, 21, 30},
        {"Ovrane_STANDARDS_TB_PRESET_2st.png", 1, 2, 41, 30},
        {"Ovrane_STANDARDS_TB_TOOLS_2st.png", 1, 2, 41, 30},
    }};
    // Frames are stacked without gaps or margins, so the file size alone proves the grid: the dial
    // needs 1 * 44 * 2 = 88 by 131 * 36 * 2 = 9432 pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = load(c.name);
        // A strip that fails to load ends the whole test here, so the entries after it are not
        // looked at in that run.
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.columns * c.width * kScale);
        EXPECT_EQ(image.getHeight(), c.rows * c.height * kScale);
    }
    const auto about = juce::ImageFileFormat::loadFrom(asset("about", "about.png"));
    // An image that failed to load has width and height 0, so these two checks catch that as well.
    EXPECT_EQ(about.getWidth(), 254);
    EXPECT_EQ(about.getHeight(), 114);
}

TEST(Artwork, TheMeterBarIsTheMetersSizeAndLitInEveryRowSoThatAPeakLineShowsAtAnyHeight) {
    // Copied pixel for pixel, row for row from the bottom.
    const auto meter = load("Ovrane_Zb_OUTPUTmeter.png");
    ASSERT_TRUE(meter.isValid());
    EXPECT_EQ(meter.getWidth(), 11);
    EXPECT_EQ(meter.getHeight(), 109);
    for (int y = 0; y < meter.getHeight(); ++y) {
        // The middle column, 5 of 11, stands for the row. A see-through or dark row here would
        // make a peak line vanish at that level.
        EXPECT_EQ(meter.getPixelAt(meter.getWidth() / 2, y).getAlpha(), 255) << "row " << y;
        EXPECT_GT(luminance(meter.getPixelAt(meter.getWidth() / 2, y)), 100) << "row " << y;
    }
}

// ---- Fonts ----------------------------------------------------------------------

int textWidth(const std::string& text, int spacing) {
    // Spacing is added after every character, the last one included, so a text of n characters
    // changes by n times the spacing. Characters must not lie before kGlyphFirstChar or past the
    // table's end, since the index is not checked.
    return std::accumulate(text.begin(), text.end(), 0, [&](int sum, char c) {
        return sum + kGlyphWidths[static_cast<size_t>(c - kGlyphFirstChar)] + spacing;
    });
}

TEST(Artwork, TheWidthTableGivesTheTextWidthsTheValueTextsAreLaidOutBy) {
    EXPECT_EQ(textWidth("-12.5 dB", 0), 45);
    // Eight characters at -1 each take 8 off the plain width: 45 - 8 = 37.
    EXPECT_EQ(textWidth("-12.5 dB", -1), 37);
    EXPECT_LE(textWidth("-9.9", -1), 18) << "a peak readout is 18 pixels wide";
    EXPECT_LE(textWidth("-12.0 dB", -1), 44) << "a value text is 44 pixels wide";
}

struct FontCase {
    const char* name;
    // True for the font whose cells are filled and whose glyphs are dark; its cells cannot satisfy
    // the empty-column rule and have their own test.
    bool negative;
};

constexpr std::array<FontCase, 3> kFonts{{
    {"Ovrane_STANDARDS_displayfont_blue.png", false},
    {"Ovrane_STANDARDS_displayfont_red.png", false},
    {"Ovrane_STANDARDS_displayfont_blueneg.png", true},
}};

TEST(Artwork, EachFontHasAllGlyphsSideBySideAtTheirTableWidths) {
    // A glyph's left edge is the sum of the widths before it, with no padding stored in the strip,
    // so the strip must be exactly as wide as the table's sum.
    const int total = std::accumulate(kGlyphWidths.begin(), kGlyphWidths.end(), 0);
    for (const auto& f : kFonts) {
        SCOPED_TRACE(f.name);
        const auto font = load(f.name);
        ASSERT_TRUE(font.isValid());
        EXPECT_EQ(font.getWidth(), total);
        EXPECT_EQ(font.getHeight(), kGlyphHeight);
        EXPECT_LE(font.getHeight(), 14) << "the value texts are 14 pixels high";
    }
}

// With spacing -1 the next glyph starts on this glyph's column w - 1. That column must be empty so
// the two do not collide, and column w - 2 must be empty to leave a visible gap between them.
TEST(Artwork, GlyphsOfTheFontsDrawnWithSpacingMinusOneLeaveTheirLastTwoColumnsEmpty) {
    for (const auto& f : kFonts) {
        if (f.negative) {
            continue;
        }
        SCOPED_TRACE(f.name);
        const auto font = load(f.name);
        ASSERT_TRUE(font.isValid());
        // Left edge of the current glyph; it advances by the full table width, not by the narrower
        // advance used for drawing.
        int x0 = 0;
        for (size_t i = 0; i < kGlyphWidths.size(); ++i) {
            const int w = kGlyphWidths[i];
            int ink = 0;
            for (int y = 0; y < font.getHeight(); ++y) {
                for (int x = 0; x < w; ++x) {
                    const bool on = inked(font, x0 + x, y);
                    ink += on ? 1 : 0;
                    EXPECT_FALSE(on && x >= w - 2)
                        << "glyph '" << static_cast<char>(32 + i) << "' column " << x;
                    // Pixels are either fully opaque or fully clear, which keeps the shapes crisp
                    // and makes the alpha test in inked() exact.
                    EXPECT_TRUE(!on || font.getPixelAt(x0 + x, y).getAlpha() == 255) << "smoothed pixel";
                }
            }
            // Glyph 0 is the space and must be blank; every other glyph needs at least one pixel,
            // so a forgotten drawing is noticed.
            EXPECT_EQ(ink > 0, i != 0) << "glyph '" << static_cast<char>(32 + i) << "'";
            x0 += w;
        }
    }
}

// Each cell is opaque over its first w - 1 columns, which is the advance at spacing -1, so
// neighbouring cells join into an unbroken bar with the blue font's shapes cut out in dark.
TEST(Artwork, TheSelectionFontIsTheBlueFontInvertedAndTilesAtTheBlueFontsAdvance) {
    const auto blue = load("Ovrane_STANDARDS_displayfont_blue.png");
    const auto neg = load("Ovrane_STANDARDS_displayfont_blueneg.png");
    ASSERT_TRUE(blue.isValid() && neg.isValid());
    int x0 = 0;
    for (size_t i = 0; i < kGlyphWidths.size(); ++i) {
        const int w = kGlyphWidths[i];
        for (int y = 0; y < neg.getHeight(); ++y) {
            for (int x = 0; x < w - 1; ++x) {
                const auto p = neg.getPixelAt(x0 + x, y);
                ASSERT_EQ(p.getAlpha(), 255) << "glyph " << i << " (" << x << ", " << y << ")";
                // Dark means glyph and bright means selection background, so each pixel must agree
                // with the ink at the same place in the blue font.
                const bool dark = luminance(p) < 64;
                EXPECT_EQ(dark, inked(blue, x0 + x, y)) << "glyph " << i << " (" << x << ", " << y << ")";
            }
            // The glyph after a selection keeps its first column.
            EXPECT_FALSE(inked(neg, x0 + w - 1, y)) << "glyph " << i;
        }
        x0 += w;
    }
}

// Only coverage is compared, so the colours may differ freely. The loops follow the blue font's
// size; the test of the table widths holds both fonts to the same one.
TEST(Artwork, TheRedFontHasTheBlueFontsShapes) {
    const auto blue = load("Ovrane_STANDARDS_displayfont_blue.png");
    const auto red = load("Ovrane_STANDARDS_displayfont_red.png");
    ASSERT_TRUE(blue.isValid() && red.isValid());
    for (int y = 0; y < blue.getHeight(); ++y) {
        for (int x = 0; x < blue.getWidth(); ++x) {
            ASSERT_EQ(inked(blue, x, y), inked(red, x, y)) << "(" << x << ", " << y << ")";
        }
    }
}

// ---- Scales ---------------------------------------------------------------------

/// The display's panes in the view, and where the view and its labels sit.
constexpr int kPaneX = 1, kPaneW = 391, kPaneH = 79;
// Tops of the upper and lower pane. With a height of 79 they cover rows 1 to 79 and 97 to 175,
// leaving rows 0, 80, 96 and 176 of the 177-row view for the borders.
constexpr std::array<int, 2> kPaneY{1, 97};
// The view's position in the editor; with the label strips' origins below it converts view
// positions into strip positions.
constexpr int kViewX = 41, kViewY = 67;
constexpr int kHorizLabelsX = 36, kHorizLabelsH = 13;
constexpr int kVertLabelsY = 64, kVertLabelsW = 22, kVertLabelsH = 184;

/// The view column (row) where the display plots fraction f of a pane's width (height).
int plottedColumn(float f) {
    // Rounds down to a whole column: a quarter gives 1 + 97.75 = 98.75, so column 98, and three
    // quarters gives 294.25, so column 294.
    return static_cast<int>(std::floor(static_cast<float>(kPaneX) + f * kPaneW));
}
int plottedRow(int pane, float f) {
    // The same rounding from the pane's own top: a quarter gives row 20 in the upper pane and row
    // 116 in the lower one.
    return static_cast<int>(std::floor(static_cast<float>(kPaneY[static_cast<size_t>(pane)]) + f * kPaneH));
}

TEST(Artwork, TheGridHasALineWhereverTheDisplayPlotsAQuarterOfAnySpan) {
    const auto grid = load("Ovrane_Kv_DISPLAYgridSTEREO.png");
    ASSERT_TRUE(grid.isValid());
    // Sampled in the upper pane between the lines at columns 98 and 196 and above the first level
    // line at row 20, so it is plain background.
    const auto background = luminance(grid.getPixelAt(150 * kScale, 5 * kScale));
    // Takes image pixels, not view positions, so callers multiply by kScale first.
    const auto isLine = [&](int x, int y) { return luminance(grid.getPixelAt(x, y)) > background + 10; };
    // Time: lo at the left edge, 0 at the right; level: 0 dB at the top, lo at the bottom.
    for (const float span : {1.0f, 2.0f, 4.0f, 40.0f, 80.0f}) {
        for (int k = 1; k < 4; ++k) {
            const float value = -span * static_cast<float>(k) / 4.0f;
            // The span cancels out, leaving k / 4 for each of them. That is why a single grid
            // picture can serve every scale; -10 on a span of 40 gives 0.25.
            const float f = value / -span;
            SCOPED_TRACE("span " + std::to_string(span) + " at " + std::to_string(value));
            // Time runs the other way from level, hence 1 - f: for f = 0.25 the line is at column
            // 294, while the level line is at row 20.
            const int column = plottedColumn(1.0f - f);
            // Five rows below the pane's top, clear of the level lines, which would otherwise be
            // mistaken for a time line.
            const int probeRow = (kPaneY[0] + 5) * kScale;
            EXPECT_TRUE(isLine(column * kScale, probeRow) && isLine(column * kScale + 1, probeRow));
            // A line is exactly one view pixel, two image pixels, wide. Column 294 lights 588 and
            // 589, while 587 and 590 stay dark, so even a shift by half a view pixel fails.
            EXPECT_FALSE(isLine(column * kScale - 1, probeRow) || isLine(column * kScale + 2, probeRow));
            for (int pane = 0; pane < 2; ++pane) {
                const int row = plottedRow(pane, f);
                const int probeColumn = (kPaneX + 5) * kScale;
                EXPECT_TRUE(isLine(probeColumn, row * kScale) && isLine(probeColumn, row * kScale + 1));
                EXPECT_FALSE(isLine(probeColumn, row * kScale - 1) || isLine(probeColumn, row * kScale + 2));
            }
        }
    }
}

TEST(Artwork, AxisLabelTicksSitOnTheGridsLinesInEveryFrame) {
    const auto horiz = load("Ovrane_Kv_DISPLAYlabels_HORIZONTAL.png");
    const auto vert = load("Ovrane_Kv_DISPLAYlabels_VERTICAL.png");
    ASSERT_TRUE(horiz.isValid() && vert.isValid());
    const int horizFrameH = kHorizLabelsH * kScale;
    const int vertFrameH = kVertLabelsH * kScale;
    for (int k = 0; k <= 4; ++k) {
        // The ends sit on the panes' borders, just outside them.
        const int column = k == 0 ? kPaneX - 1 : k == 4 ? kPaneX + kPaneW : plottedColumn(k / 4.0f);
        // From view column to strip pixel: the strip starts 5 editor pixels left of the view, so
        // column 98 becomes (98 + 41 - 36) * 2 = 206.
        const int x = (column + kViewX - kHorizLabelsX) * kScale;
        for (int frame = 0; frame < 4; ++frame) {
            // The second-last pixel row of the frame, where the ticks reach its bottom edge below
            // the label texts.
            const int tickY = frame * horizFrameH + horizFrameH - 2;
            EXPECT_TRUE(inked(horiz, x, tickY) && inked(horiz, x + 1, tickY))
                << "frame " << frame << " k " << k;
            EXPECT_FALSE(inked(horiz, x - 1, tickY) || inked(horiz, x + 2, tickY)) << "frame " << frame;
        }
        for (int pane = 0; pane < 2; ++pane) {
            const int row = k == 0   ? kPaneY[static_cast<size_t>(pane)] - 1
                            : k == 4 ? kPaneY[static_cast<size_t>(pane)] + kPaneH
                                     : plottedRow(pane, k / 4.0f);
            // The strip starts 3 editor pixels above the view, so the lower pane's bottom border,
            // row 176, lands on (176 + 67 - 64) * 2 = 358 of the frame's 368 rows.
            const int y = (row + kViewY - kVertLabelsY) * kScale;
            for (int frame = 0; frame < 14; ++frame) {
                const int tickX = kVertLabelsW * kScale - 2;
                const int top = frame * vertFrameH;
                EXPECT_TRUE(inked(vert, tickX, top + y) && inked(vert, tickX, top + y + 1))
                    << "frame " << frame;
                EXPECT_FALSE(inked(vert, tickX, top + y - 1) || inked(vert, tickX, top + y + 2))
                    << "frame " << frame;
            }
        }
    }
}

// Compares colour and alpha exactly. Both frames must lie inside the strip: positions past its end
// read as transparent, so two frames out there would count as equal.
bool sameFrame(const juce::Image& strip, int frameH, int a, int b) {
    for (int y = 0; y < frameH; ++y) {
        for (int x = 0; x < strip.getWidth(); ++x) {
            if (strip.getPixelAt(x, a * frameH + y) != strip.getPixelAt(x, b * frameH + y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(Artwork, AStoredAxisChoiceOutsideTheMenusShowsTheScaleTheDisplayFallsBackTo) {
    const auto horiz = load("Ovrane_Kv_DISPLAYlabels_HORIZONTAL.png");
    const auto vert = load("Ovrane_Kv_DISPLAYlabels_VERTICAL.png");
    ASSERT_TRUE(horiz.isValid() && vert.isValid());
    const int horizFrameH = kHorizLabelsH * kScale;
    const int vertFrameH = kVertLabelsH * kScale;
    // Neighbouring frames must differ, or the match of frame 3 with frame 0 below would prove
    // nothing.
    EXPECT_FALSE(sameFrame(horiz, horizFrameH, 0, 1));
    EXPECT_FALSE(sameFrame(horiz, horizFrameH, 1, 2));
    EXPECT_TRUE(sameFrame(horiz, horizFrameH, 3, 0)) << "the display shows 1 s for a choice of 3 or more";
    EXPECT_FALSE(sameFrame(vert, vertFrameH, 8, 9)) << "frame 8 is 40 dB, frame 9 80 dB";
    // Every frame except 8 carries the same drawing as 9, so the strip holds just two different
    // scales. Frame 9 is compared with itself, which changes nothing.
    for (int frame = 0; frame < 14; ++frame) {
        if (frame != 8) {
            EXPECT_TRUE(sameFrame(vert, vertFrameH, frame, 9))
                << "frame " << frame << ": the display shows 80 dB";
        }
    }
}

TEST(Artwork, ThePanelsMeterTicksSitOnTheSevenPointsOfTheDbScale) {
    const auto panel = load("ovrane_PELLAGO_panel.png");
    ASSERT_TRUE(panel.isValid());
    // Fractions of the bar's height counted up from its bottom, six equal steps apart.
    constexpr std::array<float, 7> positions{0.0f,        1.0f / 6.0f, 2.0f / 6.0f, 0.5f,
                                             4.0f / 6.0f, 5.0f / 6.0f, 1.0f};
    constexpr int meterBottom = 67 + 109;
    constexpr int leftMeterRight = 457 + 11;
    const int tickX = (leftMeterRight + 3) * kScale;
    // Bare plate for reference, at y 76: between the top tick at 67 and the next one near 85.
    const auto plate = luminance(panel.getPixelAt(tickX, (67 + 9) * kScale));
    for (const float p : positions) {
        const float y = static_cast<float>(meterBottom) - p * 109.0f;
        // At 5/6 of the scale y is 85.17, doubled and rounded to row 170, so rows 169 and 170 must
        // be lit. At one half y is 121.5, which gives rows 242 and 243.
        const int row = static_cast<int>(std::lround(y * kScale)); // the tick straddles y
        SCOPED_TRACE("position " + std::to_string(p));
        EXPECT_GT(luminance(panel.getPixelAt(tickX, row - 1)), plate + 30);
        EXPECT_GT(luminance(panel.getPixelAt(tickX, row)), plate + 30);
        // Rows directly next to the tick are left unchecked; the plate must be back by the third
        // row above and the second below.
        EXPECT_LT(luminance(panel.getPixelAt(tickX, row - 3)), plate + 10);
        EXPECT_LT(luminance(panel.getPixelAt(tickX, row + 2)), plate + 10);
    }
}

// An area in editor pixels, scaled when the panel is read; the text names it in a failure.
struct Rect {
    const char* what;
    int x, y, w, h;
};

TEST(Artwork, NoCaptionIsDrawnWhereAWidgetSits) {
    const auto panel = load("ovrane_PELLAGO_panel.png");
    ASSERT_TRUE(panel.isValid());
    // Areas may overlap, as the tool bar's do by a pixel at x 127, because each is scanned on its
    // own.
    constexpr std::array<Rect, 24> widgets{{
        {"knob 0", 549, 72, 44, 50},
        {"knob 1", 662, 72, 44, 50},
        {"knob 2", 549, 192, 44, 50},
        {"knob 3", 662, 192, 44, 50},
        {"knob 4", 464, 192, 44, 50},
        {"button 0", 542, 38, 58, 32},
        {"button 1", 599, 132, 58, 32},
        {"button 2", 542, 158, 58, 32},
        {"button 3", 600, 215, 58, 32},
        {"meter L", 457, 67, 11, 109},
        {"meter R", 504, 67, 11, 109},
        {"readout L", 452, 48, 18, 15},
        {"readout R", 499, 48, 18, 15},
        {"display", 41, 67, 393, 177},
        {"vertical axis", 19, 54, 22, 194},
        {"horizontal axis", 36, 50, 399, 17},
        {"bypass", 0, 0, 47, 30},
        {"undo and copy", 47, 0, 81, 30},
        {"A and B", 127, 0, 41, 30},
        {"previous", 167, 0, 21, 30},
        {"preset name", 187, 6, 224, 18},
        {"next", 411, 0, 21, 30},
        {"presets and tools", 430, 0, 81, 30},
        {"rest of the tool bar", 511, 0, 211, 30},
    }};
    constexpr int captionBrightness = 100; // plates, wells and dimmed meters stay well below
    for (const auto& r : widgets) {
        // Keeping the maximum gives one failure per widget, with the brightest value found,
        // instead of one for every bright pixel.
        int brightest = 0;
        for (int y = r.y * kScale; y < (r.y + r.h) * kScale; ++y) {
            for (int x = r.x * kScale; x < (r.x + r.w) * kScale; ++x) {
                brightest = std::max(brightest, luminance(panel.getPixelAt(x, y)));
            }
        }
        EXPECT_LT(brightest, captionBrightness) << r.what;
    }
}

} // namespace
