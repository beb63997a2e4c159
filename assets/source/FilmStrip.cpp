/*
 * Draws the frames of a strip one below the other into a single transparent image, scaling each
 * from widget units to pixels.
 */
#include "FilmStrip.h"

#include "EditorLayout.h"

juce::Image drawFilmStrip(int widgetWidth, int widgetHeight, int frames,
                          const std::function<void(juce::Graphics&, int)>& drawFrame) {
    const int frameW = widgetWidth * kArtScale;
    const int frameH = widgetHeight * kArtScale;
    juce::Image strip(juce::Image::ARGB, frameW, frameH * frames, true);
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i) {
        // Undoes clip, origin and scale after each frame; otherwise they would add up from one
        // frame to the next.
        const juce::Graphics::ScopedSaveState save(g);
        g.reduceClipRegion(0, i * frameH, frameW, frameH);
        g.setOrigin(0, i * frameH);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(kArtScale)));
        drawFrame(g, i);
    }
    return strip;
}
