#include "EditorWindow.h"

namespace {

const juce::Colour kWindowColour{0xff202020};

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
}

EditorWindow::~EditorWindow() {
    // The content is an editor of the plug-in, which expects to go before the
    // window it sits in.
    clearContentComponent();
}

void EditorWindow::closeButtonPressed() {
    if (onClose) {
        onClose();
    }
}
