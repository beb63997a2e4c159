/*
 * Loads four typefaces from a folder and hands out fonts of a wanted height made from them.
 * Loading has to succeed before a font is asked for, since the getters use the stored faces
 * unchecked.
 */
#include "Captions.h"

#include <array>

namespace {

juce::Typeface::Ptr readFace(const juce::File& file) {
    juce::MemoryBlock data;
    // An empty file counts as unreadable, just like one that cannot be opened.
    if (!file.loadFileAsData(data) || data.getSize() == 0) {
        return nullptr;
    }
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

juce::Font fontOf(const juce::Typeface::Ptr& face, float height) {
    return juce::Font(face).withHeight(height);
}

} // namespace

// Stops at the first face that fails and names its file in the problem text. Faces read before it
// stay set, so after false the object is only partly filled.
bool Typefaces::load(const juce::File& folder, juce::String& problem) {
    const std::array<std::pair<juce::Typeface::Ptr*, const char*>, 4> files{{
        {&caption, "DejaVuSansCondensed.ttf"},
        {&title, "DejaVuSansCondensed-Bold.ttf"},
        {&light, "DejaVuSans-ExtraLight.ttf"},
        {&bold, "DejaVuSans-Bold.ttf"},
    }};
    for (const auto& [face, name] : files) {
        *face = readFace(folder.getChildFile(name));
        if (*face == nullptr) {
            problem = "cannot read the font " + folder.getChildFile(name).getFullPathName();
            return false;
        }
    }
    return true;
}

juce::Font Typefaces::captionFont(float height) const {
    return fontOf(caption, height);
}

juce::Font Typefaces::titleFont(float height, float kerning) const {
    return fontOf(title, height).withExtraKerningFactor(kerning);
}

juce::Font Typefaces::lightFont(float height) const {
    return fontOf(light, height);
}

juce::Font Typefaces::boldFont(float height) const {
    return fontOf(bold, height);
}
