/*
 * Paints from a resampled copy kept between calls. Each paint works out where the picture lies and
 * at what scale, remakes the copy if either or the picture differs, then draws it at its device
 * position.
 */
#include "widgets/OvCachedImageComponent.h"

void OvCachedImageComponent::paint(juce::Graphics& g) {
    const juce::Image& picture = getImage();
    if (!picture.isValid()) {
        return;
    }
    const juce::Rectangle<float> area =
        getImagePlacement().appliedTo(picture.getBounds().toFloat(), getLocalBounds().toFloat());
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Rounded outwards to whole device pixels: a left edge of 10.25 at scale 1.5 is 15.375, so the
    // copy starts at 15 and the picture 0.375 inside it.
    const juce::Rectangle<int> device = (area * scale).getSmallestIntegerContainer();
    // Images compare by the pixel data they share, not by content.
    const bool stale = scaledFrom != picture || drawnAt != area || scaledFor != scale;
    if (stale) {
        scaled = juce::Image(juce::Image::ARGB, std::max(1, device.getWidth()),
                             std::max(1, device.getHeight()), true);
        juce::Graphics resampler(scaled);
        // Where the image's own drawing would put it within these device pixels.
        resampler.drawImage(picture, area.translated(static_cast<float>(-device.getX()) / scale,
                                                     static_cast<float>(-device.getY()) / scale) *
                                         scale);
        scaledFrom = picture;
        drawnAt = area;
        scaledFor = scale;
    }
    // Back to the component's pixels: at a whole scale and position this is
    // a plain copy.
    g.setOpacity(1.0f);
    g.drawImageTransformed(scaled, juce::AffineTransform::scale(1.0f / scale)
                                       .translated(static_cast<float>(device.getX()) / scale,
                                                   static_cast<float>(device.getY()) / scale));
}
