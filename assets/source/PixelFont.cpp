/*
 * Holds a pixel font as text art and draws with it. The art is cut into a table of glyphs on first
 * use, glyphIndex turns a character into a place in that table, and glyphInk answers whether one
 * pixel of a glyph is ink; the font images and the directly drawn text both go through it. Spacing
 * comes from kGlyphWidths and not from the art, so the two can disagree. pixelFontIsValid is the
 * check that they fit, and drawing does not repeat it.
 */
#include "PixelFont.h"

#include "Palette.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

namespace {

/// Rows of art per glyph: capitals and digits in rows 0 to 6 (row 6 is the
/// baseline), descenders in rows 7 and 8.
constexpr int kArtRows = 9;
/// The art's first row within the glyph's height.
constexpr int kArtTop = 2;

/// A sheet of glyphs set side by side: `chars` names them in order, and each
/// row holds one segment per glyph, separated by '|'; '#' is ink, '.' is
/// ground. An empty row is blank in every glyph of the sheet.
struct GlyphSheet {
    // A character's place here is the number of its segment in every row, so adding or moving one
    // means changing all non-empty rows alike. Escaped characters such as \" count as one.
    std::string_view chars;
    std::array<std::string_view, kArtRows> rows;
};

// clang-format off
constexpr std::array<GlyphSheet, 11> kSheets{{
    {" !\"#$%&'()*+,-./", {
        "....|#|#.#|.#.#.|..#..|##..#|.##..|#|.#|#.|.....|.....|..|....|.|...#",
        "....|#|#.#|.#.#.|.####|##..#|#..#.|#|#.|.#|..#..|..#..|..|....|.|...#",
        "....|#|...|#####|#.#..|...#.|#.#..|.|#.|.#|#.#.#|..#..|..|....|.|..#.",
        "....|#|...|.#.#.|.###.|..#..|.#...|.|#.|.#|.###.|#####|..|####|.|..#.",
        "....|#|...|#####|..#.#|.#...|#.#.#|.|#.|.#|#.#.#|..#..|..|....|.|.#..",
        "....|.|...|.#.#.|####.|#..##|#..#.|.|#.|.#|..#..|..#..|.#|....|.|.#..",
        "....|#|...|.#.#.|..#..|#..##|.##.#|.|#.|.#|.....|.....|.#|....|#|#...",
        "....|.|...|.....|.....|.....|.....|.|.#|#.|.....|.....|#.|....|.|....",
        "",
    }},
    {"0123456789", {
        ".##.|.#.|.##.|.##.|...#|####|.##.|####|.##.|.##.",
        "#..#|##.|#..#|#..#|..##|#...|#...|...#|#..#|#..#",
        "#..#|.#.|...#|...#|.#.#|###.|#...|...#|#..#|#..#",
        "#..#|.#.|..#.|.##.|#..#|...#|###.|..#.|.##.|.###",
        "#..#|.#.|.#..|...#|####|...#|#..#|.#..|#..#|...#",
        "#..#|.#.|#...|#..#|...#|#..#|#..#|.#..|#..#|...#",
        ".##.|###|####|.##.|...#|.##.|.##.|.#..|.##.|.##.",
        "",
        "",
    }},
    {":;<=>?@", {
        ".|..|...|....|...|.##.|.#####.",
        ".|..|..#|....|#..|#..#|#.....#",
        "#|.#|.#.|####|.#.|...#|#..##.#",
        ".|..|#..|....|..#|..#.|#.#.#.#",
        ".|..|.#.|####|.#.|.#..|#..###.",
        "#|.#|..#|....|#..|....|#......",
        ".|.#|...|....|...|.#..|.#####.",
        ".|#.|...|....|...|....|.......",
        "",
    }},
    {"ABCDEFGHIJKLM", {
        ".##.|###.|.##.|###.|####|####|.##.|#..#|###|...#|#..#|#...|#...#",
        "#..#|#..#|#..#|#..#|#...|#...|#..#|#..#|.#.|...#|#..#|#...|##.##",
        "#..#|#..#|#...|#..#|#...|#...|#...|#..#|.#.|...#|#.#.|#...|#.#.#",
        "####|###.|#...|#..#|###.|###.|#.##|####|.#.|...#|##..|#...|#.#.#",
        "#..#|#..#|#...|#..#|#...|#...|#..#|#..#|.#.|...#|#.#.|#...|#...#",
        "#..#|#..#|#..#|#..#|#...|#...|#..#|#..#|.#.|#..#|#..#|#...|#...#",
        "#..#|###.|.##.|###.|####|#...|.###|#..#|###|.##.|#..#|####|#...#",
        "",
        "",
    }},
    {"NOPQRSTUVWXYZ", {
        "#...#|.##.|###.|.##.|###.|.##.|###|#..#|#...#|#...#|#...#|#...#|####",
        "#...#|#..#|#..#|#..#|#..#|#..#|.#.|#..#|#...#|#...#|#...#|#...#|...#",
        "##..#|#..#|#..#|#..#|#..#|#...|.#.|#..#|#...#|#...#|.#.#.|.#.#.|...#",
        "#.#.#|#..#|###.|#..#|###.|.##.|.#.|#..#|#...#|#.#.#|..#..|..#..|..#.",
        "#..##|#..#|#...|#..#|#.#.|...#|.#.|#..#|.#.#.|#.#.#|.#.#.|..#..|.#..",
        "#...#|#..#|#...|#.#.|#..#|#..#|.#.|#..#|.#.#.|##.##|#...#|..#..|#...",
        "#...#|.##.|#...|.#.#|#..#|.##.|.#.|.##.|..#..|#...#|#...#|..#..|####",
        "",
        "",
    }},
    {"[\\]^_`", {
        "##|#...|##|..#..|....|#.",
        "#.|#...|.#|.#.#.|....|.#",
        "#.|.#..|.#|#...#|....|..",
        "#.|.#..|.#|.....|....|..",
        "#.|..#.|.#|.....|....|..",
        "#.|..#.|.#|.....|....|..",
        "#.|...#|.#|.....|....|..",
        "##|....|##|.....|....|..",
        "..|....|..|.....|####|..",
    }},
    {"abcdefg", {
        "....|#...|....|...#|....|..##|....",
        "....|#...|....|...#|....|.#..|....",
        ".##.|###.|.###|.###|.##.|###.|.###",
        "...#|#..#|#...|#..#|#..#|.#..|#..#",
        ".###|#..#|#...|#..#|####|.#..|#..#",
        "#..#|#..#|#...|#..#|#...|.#..|#..#",
        ".###|###.|.###|.###|.###|.#..|.###",
        "....|....|....|....|....|....|...#",
        "....|....|....|....|....|....|.##.",
    }},
    {"hijklm", {
        "#...|#|.#|#...|#|.....",
        "#...|.|..|#...|#|.....",
        "###.|#|.#|#..#|#|####.",
        "#..#|#|.#|#.#.|#|#.#.#",
        "#..#|#|.#|##..|#|#.#.#",
        "#..#|#|.#|#.#.|#|#.#.#",
        "#..#|#|.#|#..#|#|#.#.#",
        "....|.|.#|....|.|.....",
        "....|.|#.|....|.|.....",
    }},
    {"nopqrst", {
        "....|....|....|....|..|....|.#.",
        "....|....|....|....|..|....|.#.",
        "###.|.##.|###.|.###|##|.###|###",
        "#..#|#..#|#..#|#..#|#.|#...|.#.",
        "#..#|#..#|#..#|#..#|#.|.##.|.#.",
        "#..#|#..#|#..#|#..#|#.|...#|.#.",
        "#..#|.##.|###.|.###|#.|###.|..#",
        "....|....|#...|...#|..|....|...",
        "....|....|#...|...#|..|....|...",
    }},
    {"uvwxyz", {
        "....|.....|.....|.....|....|....",
        "....|.....|.....|.....|....|....",
        "#..#|#...#|#...#|#...#|#..#|####",
        "#..#|#...#|#...#|.#.#.|#..#|..#.",
        "#..#|.#.#.|#.#.#|..#..|#..#|.#..",
        "#..#|.#.#.|#.#.#|.#.#.|#..#|#...",
        ".###|..#..|.#.#.|#...#|.###|####",
        "....|.....|.....|.....|...#|....",
        "....|.....|.....|.....|.##.|....",
    }},
    {"{|}~", {
        "..#|#|#..|......",
        ".#.|#|.#.|......",
        ".#.|#|.#.|......",
        "#..|#|..#|.##..#",
        ".#.|#|.#.|#..##.",
        ".#.|#|.#.|......",
        "..#|#|#..|......",
        "...|#|...|......",
        "",
    }},
}};
// clang-format on

/// One glyph's art: rows of equal width, or empty for a blank row.
struct GlyphArt {
    // Views into the literals of kSheets, which live as long as the program, so nothing is copied
    // or owned.
    std::array<std::string_view, kArtRows> rows{};
    // The width of the widest row, without the margin that kGlyphWidths includes.
    int width = 0;
    // Tells a character that no sheet names from one whose art is blank, such as the space.
    // Without it a missing glyph would have width 0 and empty rows, and would pass the other
    // checks.
    bool found = false;
};

// Returns the n-th segment of a row, counted from 0, by dropping everything up to and including
// the first n bars. For ".##|#..|..#" and n = 1 it drops ".##|" and returns "#..". An empty row
// gives an empty segment for every n.
std::string_view segment(std::string_view row, int n) {
    for (int i = 0; i < n; ++i) {
        const auto bar = row.find('|');
        if (bar == std::string_view::npos) {
            return {};
        }
        row.remove_prefix(bar + 1);
    }
    // The last segment has no bar after it; find then returns npos, and substr takes the rest of
    // the row.
    return row.substr(0, row.find('|'));
}

GlyphArt findArt(char c) {
    GlyphArt art;
    for (const auto& sheet : kSheets) {
        // Searches the names and not the rows, so '|' can be a glyph itself although it separates
        // segments in the art. The first sheet that names the character wins.
        const auto n = sheet.chars.find(c);
        if (n == std::string_view::npos) {
            continue;
        }
        art.found = true;
        for (int r = 0; r < kArtRows; ++r) {
            art.rows[static_cast<size_t>(r)] =
                segment(sheet.rows[static_cast<size_t>(r)], static_cast<int>(n));
            // Taking the maximum lets pixelFontIsValid spot uneven art, as a shorter row then
            // differs from the width.
            art.width = std::max(art.width, static_cast<int>(art.rows[static_cast<size_t>(r)].size()));
        }
        break;
    }
    return art;
}

/// The art of every glyph, looked up once.
const std::array<GlyphArt, kGlyphCount>& glyphArt() {
    // A local static is built on the first call, and the language makes that happen once even if
    // several threads arrive together. Later calls return the same table.
    static const auto table = [] {
        std::array<GlyphArt, kGlyphCount> t{};
        for (int i = 0; i < kGlyphCount; ++i) {
            t[static_cast<size_t>(i)] = findArt(static_cast<char>(kGlyphFirstChar + i));
        }
        return t;
    }();
    return table;
}

juce::Colour inkColour(FontLook look) {
    switch (look) {
    case FontLook::red:
        return palette::fontRed;
    case FontLook::blue:
    // The negative look uses the same blue; makeFontImage swaps ink and ground for it.
    case FontLook::blueNeg:
        break;
    }
    return palette::fontBlue;
}

} // namespace

int glyphIndex(char c) {
    // Plain char may be signed, and bytes above 127 would then be negative.
    const auto code = static_cast<unsigned char>(c);
    // As in the editor's fonts, the bytes of a multi-byte character fall below the row.
    const bool ofMultiByteChar = code > 127;
    // Characters before kGlyphFirstChar also become glyph 0, and codes past the end become the
    // last glyph, so the result can index the glyph tables without a further check.
    return ofMultiByteChar ? 0 : std::clamp(code - kGlyphFirstChar, 0, kGlyphCount - 1);
}

int glyphOffset(int index) {
    // Sums the widths of the glyphs before index, which may run from 0 to kGlyphCount inclusive.
    // Widths of 5, 3 and 6 would put the glyphs at 0, 5 and 8, and index 3 would give the total of
    // 14.
    return std::accumulate(kGlyphWidths.begin(), kGlyphWidths.begin() + index, 0);
}

int fontImageWidth() {
    return glyphOffset(kGlyphCount);
}

// Stops at the first fault and describes it in problem, which is left untouched when the font is
// valid.
bool pixelFontIsValid(juce::String& problem) {
    for (int i = 0; i < kGlyphCount; ++i) {
        const auto& art = glyphArt()[static_cast<size_t>(i)];
        const juce::String name =
            juce::String::charToString(static_cast<juce::juce_wchar>(kGlyphFirstChar + i));
        if (!art.found) {
            problem = "no art for '" + name + "'";
            return false;
        }
        // The margin's columns have to stay free of art, or neighbouring glyphs would run
        // together: a width of 6 with a margin of 1 leaves room for art 5 wide.
        if (art.width > kGlyphWidths[static_cast<size_t>(i)] - kGlyphRightMargin) {
            problem = "'" + name + "' is " + juce::String(art.width) + " wide, more than its width allows";
            return false;
        }
        for (const auto row : art.rows) {
            // A row is either left out entirely or exactly as wide as the glyph's widest one.
            const bool evenRow = row.empty() || static_cast<int>(row.size()) == art.width;
            if (!evenRow || row.find_first_not_of(".#") != std::string_view::npos) {
                problem = "'" + name + "' has a row \"" + juce::String(std::string(row)) + "\"";
                return false;
            }
        }
    }
    return true;
}

bool glyphInk(int index, int x, int y) {
    const auto& art = glyphArt()[static_cast<size_t>(index)];
    // Rows of the glyph's cell start above the art: y = 2 is art row 0, the baseline is y = 8, and
    // descenders reach y = 10.
    const int r = y - kArtTop;
    if (r < 0 || r >= kArtRows) {
        return false;
    }
    const auto row = art.rows[static_cast<size_t>(r)];
    // The range test has to come before the lookup. It also makes blank rows and the margin right
    // of the art read as ground.
    return x >= 0 && x < static_cast<int>(row.size()) && row[static_cast<size_t>(x)] == '#';
}

juce::Image makeFontImage(FontLook look) {
    // Cleared to transparent, because the loops leave the ground of the normal looks and the last
    // column of the negative one unwritten.
    juce::Image image(juce::Image::ARGB, fontImageWidth(), kGlyphHeight, true);
    const bool negative = look == FontLook::blueNeg;
    const auto ink = inkColour(look);
    for (int i = 0; i < kGlyphCount; ++i) {
        const int x0 = glyphOffset(i);
        const int width = kGlyphWidths[static_cast<size_t>(i)];
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inked = glyphInk(i, x, y);
                // The negative look fills the cell over its whole height and cuts the glyph out in
                // the well's colour. The cell's last column stays transparent to part it from the
                // next: a glyph 6 wide is filled in columns 0 to 4.
                if (negative && x < width - 1) {
                    image.setPixelAt(x0 + x, y, inked ? palette::well : ink);
                } else if (!negative && inked) {
                    image.setPixelAt(x0 + x, y, ink);
                }
            }
        }
    }
    return image;
}

// The width in font pixels that drawPixelText advances over the text, including the last glyph's
// margin and spacing; empty text gives 0. Characters are taken as UTF-8 bytes, so an accented
// letter stored in two bytes counts as glyph 0 twice.
int pixelTextWidth(const juce::String& text, int spacing) {
    int width = 0;
    for (const char c : text.toStdString()) {
        width += kGlyphWidths[static_cast<size_t>(glyphIndex(c))] + spacing;
    }
    return width;
}

// Uses the colour already set on g. The point x, y is the top left corner of the first glyph's
// cell, not the baseline, and pixel is the side of one font pixel in the context's units.
void drawPixelText(juce::Graphics& g, const juce::String& text, float x, float y, float pixel, int spacing) {
    for (const char c : text.toStdString()) {
        const int i = glyphIndex(c);
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            for (int gx = 0; gx < kGlyphWidths[static_cast<size_t>(i)]; ++gx) {
                if (glyphInk(i, gx, gy)) {
                    g.fillRect(x + static_cast<float>(gx) * pixel, y + static_cast<float>(gy) * pixel, pixel,
                               pixel);
                }
            }
        }
        // The spacing is in font pixels and scales with them: a width of 6 with spacing -1 at
        // pixel size 2 moves x by 10. This has to match the sum in pixelTextWidth, or text placed
        // by its measured width would be off.
        x += static_cast<float>(kGlyphWidths[static_cast<size_t>(i)] + spacing) * pixel;
    }
}
