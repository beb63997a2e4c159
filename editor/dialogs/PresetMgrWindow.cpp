#include "PresetMgrWindow.h"

#include "DialogHandlers.h"

namespace {

constexpr juce::uint32 kBackground = 0xffffffff;
constexpr int kTitleBarButtons = juce::DocumentWindow::allButtons;
constexpr bool kOnDesktop = true;
constexpr int kScreenFraction = 4; ///< the window's top left, in from the screen area's

} // namespace

PresetMgrWindow::PresetMgrWindow(ModalGuard& guard)
    : juce::DocumentWindow("Preset Manager", juce::Colour(kBackground), kTitleBarButtons, kOnDesktop),
      content(guard) {
    setContentNonOwned(&content, true);
    const juce::Rectangle<int> screen = getParentMonitorArea();
    setTopLeftPosition(screen.getX() + screen.getWidth() / kScreenFraction,
                       screen.getY() + screen.getHeight() / kScreenFraction);
    setVisible(true);
    setAlwaysOnTop(true);
}

PresetMgrWindow::~PresetMgrWindow() {
    // The content is a member, and goes before the window that shows it.
    clearContentComponent();
}

void PresetMgrWindow::closeButtonPressed() {
    DialogCloseButtonPressed(*this);
}
