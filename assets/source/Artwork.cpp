/*
 * Gathers the separately drawn images into one list that pairs each with its file name, and keeps
 * the About picture beside it. The same names serve later as the lookup key and as the names of
 * the files written to disk.
 */
#include "Artwork.h"

#include "About.h"
#include "DisplayArt.h"
#include "EditorLayout.h"
#include "Knob.h"
#include "Meter.h"
#include "Panel.h"
#include "PixelFont.h"
#include "ToggleButtons.h"
#include "ToolBarButtons.h"

// A linear search that compares names exactly, including case; the first match wins if a name
// occurs twice.
juce::Image Artwork::find(const juce::String& fileName) const {
    for (const auto& named : gui) {
        if (named.fileName == fileName) {
            return named.image;
        }
    }
    return {};
}

Artwork drawArtwork(const Typefaces& faces) {
    Artwork art;
    auto add = [&](const char* name, juce::Image image) { art.gui.push_back({name, std::move(image)}); };
    add(kPanelAsset, drawPanel(faces));
    add(kGridAsset, drawGrid());
    add(kHorizLabelsAsset, drawHorizLabels());
    add(kVertLabelsAsset, drawVertLabels());
    add(kKnobAsset, drawKnobStrip());
    add(kSelectButtonAsset, drawSelectButtonStrip());
    for (size_t look = 0; look < kSwitchLookAssets.size(); ++look) {
        // The index doubles as the enum value, so the order of the asset names must follow that of
        // SwitchLook.
        add(kSwitchLookAssets[look], drawSwitchStrip(faces, static_cast<SwitchLook>(look)));
    }
    add(kMeterAsset, drawMeterImage());
    for (const auto& button : kToolButtons) {
        add(button.element.asset, drawToolButtonStrip(faces, button));
    }
    add(kFontBlueAsset, makeFontImage(FontLook::blue));
    add(kFontBlueNegAsset, makeFontImage(FontLook::blueNeg));
    add(kFontRedAsset, makeFontImage(FontLook::red));
    art.about = drawAbout(faces);
    return art;
}
