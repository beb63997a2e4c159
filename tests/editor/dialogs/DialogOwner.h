#pragma once
/// An editor that owns the modal guard a dialog runs through, so that a test
/// can close it, as a host does, while the dialog runs. Message thread.

#include "plugin/PluginFixture.h"

#include "ModalGuard.h"
#include "OvEditor.h"

#include <memory>

namespace dialogs {

/// The product's processor with the base editor.
class EditedProcessor : public PelProcessor {
public:
    juce::AudioProcessorEditor* createEditor() override { return new OvEditor(this); }
    bool hasEditor() const override { return true; }
};

/// A processor with its editor open. Made inside a `PluginTest`.
struct DialogOwner {
    std::unique_ptr<EditedProcessor> processor = plug::MakeProcessorOf<EditedProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor{processor->createEditorIfNeeded()};

    ModalGuard& guard() { return static_cast<OvEditor&>(*editor).getModalGuard(); }
    /// As a host closes the editor; `andProcessor`, as it removes the plug-in.
    void close(bool andProcessor = false) {
        editor.reset();
        if (andProcessor) {
            processor.reset();
        }
    }
};

} // namespace dialogs
