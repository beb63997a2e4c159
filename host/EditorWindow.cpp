#include "EditorWindow.h"

namespace {

const juce::Colour kWindowColour{0xff202020};
/// How often the window tries to become active while the display has not yet
/// shown it.
constexpr int kActivateRetryMs = 20;
/// A window manager may refuse to hand over the focus; then the window stops
/// asking, rather than raise itself over the user's other windows for ever.
constexpr int kActivateAttempts = 250;

} // namespace

EditorWindow::EditorWindow(juce::AudioPluginInstance& plugin)
    : juce::DocumentWindow(plugin.getName(), kWindowColour, juce::DocumentWindow::closeButton) {
    editor_ = plugin.hasEditor() ? plugin.createEditorIfNeeded() : nullptr;
    hasPluginEditor_ = editor_ != nullptr;
    if (editor_ == nullptr) {
        editor_ = new juce::GenericAudioProcessorEditor(plugin);
    }
    setUsingNativeTitleBar(false);
    setResizable(false, false);
    // The content's size is the editor's: the window grows and shrinks with it.
    setContentOwned(editor_, true);
    setTopLeftPosition(0, 0);
    setVisible(true);
    startTimer(kActivateRetryMs);
}

EditorWindow::~EditorWindow() {
    // The content is an editor of the plug-in, which expects to go before the
    // window it sits in.
    clearContentComponent();
}

void EditorWindow::timerCallback() {
    auto* peer = getPeer();
    if (peer == nullptr) {
        return;
    }
    if (peer->isFocused() || ++activateAttempts_ > kActivateAttempts) {
        stopTimer();
        return;
    }
    // Only a window that the display shows can take the focus; until then
    // this does nothing.
    toFront(true);
    editor_->grabKeyboardFocus();
}

void EditorWindow::closeButtonPressed() {
    if (onClose) {
        onClose();
    }
}
