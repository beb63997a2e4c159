/*
 * Stacks the caller's property panel above two buttons and turns a click on either into the modal
 * result of the surrounding window. It neither saves nor reverts a preference itself.
 */
#include "OvPrefsComponent.h"

#include "ModalGuard.h"

namespace {

constexpr juce::uint32 kBackground = 0xff323e44;
constexpr int kWidth = 400;
constexpr int kPanelTop = 1;
constexpr int kButtonGap = 12; ///< between the panel and the buttons
constexpr int kBottomMargin = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kCancelX = 24;
constexpr int kOkX = 296;

} // namespace

OvPrefsComponent::OvPrefsComponent(juce::PropertyPanel* panel) {
    // The height is read once, so the panel must already hold its rows; rows added later would not
    // move the buttons.
    const int h = panel->getTotalContentHeight();
    addAndMakeVisible(panel);
    panel->setBounds(0, kPanelTop, kWidth, h);

    // With a panel 100 high the buttons start at 112 and the component is 112 + 24 + 12 = 148
    // high.
    const int buttonY = h + kButtonGap;
    struct ButtonRow {
        juce::TextButton* button;
        const char* text;
        int x;
    };
    const ButtonRow rows[] = {{&okButton, "OK", kOkX}, {&cancelButton, "Cancel", kCancelX}};
    for (const ButtonRow& row : rows) {
        addAndMakeVisible(row.button);
        row.button->setButtonText(TRANS(row.text));
        row.button->addListener(this);
        row.button->setBounds(row.x, buttonY, kButtonWidth, kButtonHeight);
    }
    setSize(kWidth, buttonY + kButtonHeight + kBottomMargin);
}

OvPrefsComponent::~OvPrefsComponent() = default;

void OvPrefsComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(kBackground));
}

// The layout is fixed at construction.
void OvPrefsComponent::resized() {}

void OvPrefsComponent::buttonClicked(juce::Button* button) {
    // Without this check, any other button would count as Cancel below.
    if (button != &okButton && button != &cancelButton) {
        return;
    }
    // The outermost parent is the dialog window.
    getTopLevelComponent()->exitModalState(button == &okButton ? kModalOk : kModalCancel);
}
