#include "widgets/OvCachedImageComponent.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kWidth = 61; ///< odd, so that the artwork's halves fall between pixels
constexpr int kHeight = 37;

/// Artwork at twice the component's size, every pixel different from its
/// neighbours, so that any difference in resampling shows.
juce::Image Artwork(uint32_t seed) {
    juce::Image image(juce::Image::ARGB, kWidth * 2, kHeight * 2, false);
    std::mt19937 rng(seed);
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(rng()) | 0xff000000u));
        }
    }
    return image;
}

/// The component drawn inside a parent at an offset, at a display scale.
juce::Image Painted(juce::ImageComponent& component, float scale) {
    juce::Component parent;
    parent.setBounds(0, 0, kWidth + 5, kHeight + 3);
    parent.addAndMakeVisible(component);
    component.setBounds(3, 2, kWidth, kHeight);
    const auto size = (parent.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    juce::Image shot(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g(shot);
    g.addTransform(juce::AffineTransform::scale(scale));
    parent.paintEntireComponent(g, false);
    parent.removeChildComponent(&component);
    return shot;
}

int DifferentPixels(const juce::Image& a, const juce::Image& b) {
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            different += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        }
    }
    return different;
}

TEST(OvCachedImageComponent, DrawsEveryPixelAsTheFrameworksImageComponentAtEachScaleAndImage) {
    OvCachedImageComponent cached;
    juce::ImageComponent plain;
    for (const uint32_t seed : {1u, 2u}) {
        const juce::Image artwork = Artwork(seed);
        cached.setImage(artwork);
        plain.setImage(artwork);
        for (const float scale : {1.0f, 2.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "image " << seed << ", scale " << scale);
            EXPECT_EQ(DifferentPixels(Painted(cached, scale), Painted(plain, scale)), 0);
        }
    }
}

} // namespace
