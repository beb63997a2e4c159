/*
 * Works out the lit bar pixel by pixel: a row's middle gives a position on the scale, the position
 * a level in dB, the level a colour, and the column then lightens or darkens it. drawMeterImage
 * stores the result as a picture, and the panel dims meterPixel's colours for the unlit bar, so
 * both keep the same shading. No state is kept between calls.
 */
#include "Meter.h"

#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace {

/// The bar is a rounded tube: bright along its middle, darker at its sides.
constexpr std::array<float, kMeterImageWidth> kAcross{0.55f, 0.74f, 0.88f, 0.97f, 1.03f, 1.06f,
                                                      1.04f, 0.98f, 0.88f, 0.74f, 0.55f};

constexpr float kYellowFromDb = -12.0f;
constexpr float kRedFromDb = -3.0f;

juce::Colour blend(juce::Colour a, juce::Colour b, float t) {
    return a.interpolatedWith(b, std::clamp(t, 0.0f, 1.0f));
}

} // namespace

float meterLevel(float position) {
    if (position <= kMeterScale.front().out) {
        return kMeterScale.front().in;
    }
    if (position >= kMeterScale.back().out) {
        return kMeterScale.back().in;
    }
    // The two checks above leave a position strictly inside the scale, so a higher point exists
    // and it is not the first. That makes hi - 1 valid and the divisor below positive.
    const auto hi =
        std::find_if(kMeterScale.begin(), kMeterScale.end(), [position](auto p) { return p.out > position; });
    const auto lo = hi - 1;
    return lo->in + (hi->in - lo->in) * (position - lo->out) / (hi->out - lo->out);
}

juce::Colour meterColour(float dB) {
    if (dB >= kRedFromDb) {
        return palette::meterRed;
    }
    if (dB >= kYellowFromDb) {
        // At -7.5 dB this is 4.5 / 9 = 0.5, halfway from yellow to amber.
        return blend(palette::meterYellow, palette::meterAmber,
                     (dB - kYellowFromDb) / (kRedFromDb - kYellowFromDb));
    }
    // Taken from positions, not dB, so the green changes evenly along the bar's height.
    const float t = meterPosition(kMeterScale, dB) / meterPosition(kMeterScale, kYellowFromDb);
    return blend(palette::meterGreenLow, palette::meterGreenHigh, t);
}

juce::Colour meterPixel(int column, int row) {
    // The colour of a row is the level at its middle.
    const float position = (static_cast<float>(kMeterImageHeight - row) - 0.5f) / kMeterImageHeight;
    const auto base = meterColour(meterLevel(position));
    const float k = kAcross[static_cast<size_t>(column)];
    return k >= 1.0f ? base.brighter(k - 1.0f) : base.withMultipliedBrightness(k);
}

juce::Image drawMeterImage() {
    // Left uncleared, because the loops write every pixel.
    juce::Image image(juce::Image::ARGB, kMeterImageWidth, kMeterImageHeight, false);
    for (int row = 0; row < kMeterImageHeight; ++row) {
        for (int column = 0; column < kMeterImageWidth; ++column) {
            image.setPixelAt(column, row, meterPixel(column, row));
        }
    }
    return image;
}
