/*
 * Wraps the About content in a dialog window and runs it modally from a local variable, so the
 * dialog lives exactly as long as the call.
 */
#include "AboutDialog.h"

#include "AboutComponent.h"
#include "DialogHandlers.h"

namespace {

constexpr juce::uint32 kBackground = 0xfff0ffff;
constexpr bool kEscapeCloses = true;
constexpr bool kOnDesktop = true;

} // namespace

AboutDialog::AboutDialog(OvProcessor* processor)
    : juce::DialogWindow("About", juce::Colour(kBackground), kEscapeCloses, kOnDesktop) {
    // The window takes ownership and fits itself to the content, which must therefore have set its
    // size in its constructor.
    setContentOwned(new AboutComponent(processor), true);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::closeButtonPressed() {
    DialogCloseButtonPressed(*this);
}

bool AboutDialog::keyPressed(const juce::KeyPress& key) {
    return DialogKeyPressed(*this, key);
}

ModalGuard::Outcome runAboutBox(ModalGuard& guard, OvProcessor* processor) {
    AboutDialog dialog(processor);
    dialog.centreWithSize(dialog.getWidth(), dialog.getHeight());
    dialog.setVisible(true);
    dialog.setAlwaysOnTop(true);
    return guard.runModalLoop(dialog);
}
