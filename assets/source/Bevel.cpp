#include "Bevel.h"

#include "Palette.h"

#include <vector>

namespace {

/// One pass of a running-mean blur of `radius` pixels along a row or column
/// of a single-channel bitmap; three passes come close to a Gaussian.
void boxBlurLine(juce::uint8* data, int count, int stride, int radius) {
    std::vector<int> line(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        line[static_cast<size_t>(i)] = data[i * stride];
    }
    const int window = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        int sum = 0;
        for (int k = i - radius; k <= i + radius; ++k) {
            sum += (k >= 0 && k < count) ? line[static_cast<size_t>(k)] : 0;
        }
        data[i * stride] = static_cast<juce::uint8>((sum + window / 2) / window);
    }
}

void blur(juce::Image& mask, int radius) {
    if (radius < 1) {
        return;
    }
    const juce::Image::BitmapData bits(mask, juce::Image::BitmapData::readWrite);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < bits.height; ++y) {
            boxBlurLine(bits.getLinePointer(y), bits.width, bits.pixelStride, radius);
        }
        for (int x = 0; x < bits.width; ++x) {
            boxBlurLine(bits.getPixelPointer(x, 0), bits.height, bits.lineStride, radius);
        }
    }
}

} // namespace

void drawSoftShadow(juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float softness,
                    juce::Colour colour) {
    // The mask is made at the context's own pixel size, so the blur is as fine
    // at 2x as at 1x.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int radius = juce::roundToInt(softness * scale / 2.0f);
    const auto bounds = shape.getBounds().translated(offset.x, offset.y).expanded(softness + 1.0f);
    const int w = juce::roundToInt(bounds.getWidth() * scale);
    const int h = juce::roundToInt(bounds.getHeight() * scale);
    if (w < 1 || h < 1) {
        return;
    }
    juce::Image mask(juce::Image::SingleChannel, w, h, true);
    {
        juce::Graphics mg(mask);
        mg.setColour(juce::Colours::white);
        mg.fillPath(shape,
                    juce::AffineTransform::translation(offset.x - bounds.getX(), offset.y - bounds.getY())
                        .scaled(scale));
    }
    blur(mask, radius);
    g.setColour(colour);
    g.drawImageTransformed(
        mask, juce::AffineTransform::scale(1.0f / scale).translated(bounds.getX(), bounds.getY()), true);
}

void drawRaisedPlate(juce::Graphics& g, juce::Rectangle<float> area, float corner) {
    juce::Path body;
    body.addRoundedRectangle(area, corner);
    drawSoftShadow(g, body, kShadowOffset, 3.0f, palette::shadow);

    g.setGradientFill(juce::ColourGradient::vertical(palette::plateTop, area.getY(), palette::plateBottom,
                                                     area.getBottom()));
    g.fillPath(body);

    // The rim: lit along the top and left, dark along the bottom and right.
    g.setGradientFill(juce::ColourGradient(palette::highlight, area.getX(), area.getY(),
                                           juce::Colours::black.withAlpha(0.35f), area.getRight(),
                                           area.getBottom(), false));
    g.strokePath(body, juce::PathStrokeType(1.0f));
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.fillRect(area.getX() + corner, area.getY() + 0.5f, area.getWidth() - 2.0f * corner, 0.5f);
}

void drawWell(juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour ground) {
    juce::Path body;
    body.addRoundedRectangle(area, corner);
    g.setColour(ground);
    g.fillPath(body);

    // Inner shadow on the walls that face away from the light: the shadow of
    // everything around the recess, seen through it.
    {
        const juce::Graphics::ScopedSaveState save(g);
        g.reduceClipRegion(body);
        juce::Path outside;
        outside.addRectangle(area.expanded(6.0f));
        outside.addRoundedRectangle(area, corner);
        outside.setUsingNonZeroWinding(false);
        drawSoftShadow(g, outside, {0.5f, 1.0f}, 2.0f, juce::Colours::black.withAlpha(0.8f));
    }

    // The lower rim catches the light.
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, area.getX(), area.getY(),
                                           palette::highlight, area.getRight(), area.getBottom(), false));
    g.strokePath(body, juce::PathStrokeType(0.75f), juce::AffineTransform::translation(0.25f, 0.25f));
}

void drawEngravedLine(juce::Graphics& g, float x1, float x2, float y) {
    g.setColour(palette::engraving);
    g.fillRect(x1, y - 0.5f, x2 - x1, 0.5f);
    g.setColour(palette::highlight);
    g.fillRect(x1, y, x2 - x1, 0.5f);
}
