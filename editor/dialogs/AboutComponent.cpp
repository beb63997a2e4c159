/*
 * Builds a fixed box whose texts and positions are all set in the constructor, so painting only
 * fills the background and fits the picture into its area. OK and a plain click both end the modal
 * state of the surrounding window, and only the result code tells them apart.
 */
#include "AboutComponent.h"

#include "DialogLabel.h"
#include "ModalGuard.h"

#include "config/PluginIdentity.h"
#include "processor/OvProcessor.h"

#include <AboutImageData.h>

namespace {

constexpr juce::uint32 kBackground = 0xff323e44;
constexpr int kWidth = 348;
constexpr int kHeight = 272;
/// The picture is fitted into this area, centred, its proportions kept.
const juce::Rectangle<int> kImageArea{44, 4, 254, 132};

} // namespace

AboutComponent::AboutComponent(OvProcessor* processor)
    : aboutImage(juce::ImageCache::getFromMemory(AboutImageData::about_png, AboutImageData::about_pngSize)) {
    struct Child {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    // The text rows overlap by two pixels: the first ends at 146 + 24 = 170, the second starts at
    // 168. The button ends at 256, 16 above the bottom edge.
    const Child children[] = {
        {&productLabel, {32, 146, 300, 24}},
        {&buildLabel, {32, 168, 300, 24}},
        {&okButton, {137, 232, 79, 24}},
    };
    for (const Child& child : children) {
        addAndMakeVisible(child.component);
        child.component->setBounds(child.bounds);
    }
    for (juce::Label* label : {&productLabel, &buildLabel}) {
        DialogLabelStyle(*label, juce::Justification::topLeft);
        // A click on a text is a click on the box.
        label->setInterceptsMouseClicks(false, false);
    }
    okButton.setButtonText(TRANS("OK"));
    okButton.addListener(this);

    productLabel.setText(getVersionString(*processor), juce::dontSendNotification);
    buildLabel.setText(TRANS("Build date: ") + getBuildDate(), juce::dontSendNotification);
    setSize(kWidth, kHeight);
}

AboutComponent::~AboutComponent() = default;

void AboutComponent::mouseDown(const juce::MouseEvent&) {
    // The modal component is the window around this content, so the call must go to the top level;
    // ending it on this component would not close the box.
    getTopLevelComponent()->exitModalState(kModalCancel);
}

void AboutComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(kBackground));
    // Images are drawn with the current colour's opacity, so only the opaqueness of black matters
    // here.
    g.setColour(juce::Colours::black);
    g.drawImageWithin(aboutImage, kImageArea.getX(), kImageArea.getY(), kImageArea.getWidth(),
                      kImageArea.getHeight(), juce::RectanglePlacement::centred);
}

// The layout is fixed at construction.
void AboutComponent::resized() {}

void AboutComponent::buttonClicked(juce::Button* button) {
    if (button == &okButton) {
        getTopLevelComponent()->exitModalState(kModalOk);
    }
}
