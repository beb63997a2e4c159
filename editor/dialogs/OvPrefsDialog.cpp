#include "OvPrefsDialog.h"

#include "DialogHandlers.h"
#include "ModalGuard.h"
#include "OvEditor.h"
#include "OvPrefsComponent.h"

#include "processor/OvProcessor.h"

#include <memory>

namespace {

constexpr juce::uint32 kBackground = 0xfff0ffff;
constexpr bool kEscapeCloses = true;
constexpr bool kOnDesktop = true;

} // namespace

OvPrefsDialog::OvPrefsDialog(juce::PropertyPanel* panel)
    : juce::DialogWindow("Preferences", juce::Colour(kBackground), kEscapeCloses, kOnDesktop) {
    setContentOwned(new OvPrefsComponent(panel), true);
}

OvPrefsDialog::~OvPrefsDialog() = default;

void OvPrefsDialog::closeButtonPressed() {
    DialogCloseButtonPressed(*this);
}

bool OvProcessor::showPrefsDialog(bool showLogging) {
    // Each row edits its preference as the editor reads it: defaulted and
    // clamped. A value that is none of the row's choices shows no choice and
    // is written back as it stands. The row's chooser shares its value.
    struct Row {
        const char* title;
        juce::Value value;
        juce::StringArray texts;
        juce::Array<juce::var> values;
        bool shown;
        void (OvProcessor::*write)(int);
    };
    const Row rows[] = {
        {"Interface scale:", juce::Value(getPrefInterfaceScale()), getInterfaceScaleTexts(),
         getInterfaceScaleValues(), true, &OvProcessor::setPrefInterfaceScale},
        {"Knob drag mode:", juce::Value(getPrefKnobDragMode()), getKnobDragModeTexts(),
         getKnobDragModeValues(), true, &OvProcessor::setPrefKnobDragMode},
        {"Meter update time:", juce::Value(getPrefMeterUpdateMsec()), getMeterUpdateTexts(),
         getMeterUpdateValues(), true, &OvProcessor::setPrefMeterUpdateMsec},
        {"Logging:", juce::Value(getPrefLogLevel()), getLogLevelTexts(), getLogLevelValues(), showLogging,
         &OvProcessor::setPrefLogLevel},
    };

    auto panel = std::make_unique<juce::PropertyPanel>();
    juce::Array<juce::PropertyComponent*> properties;
    for (const Row& row : rows) {
        if (row.shown) {
            properties.add(new juce::ChoicePropertyComponent(row.value, row.title, row.texts, row.values));
        }
    }
    panel->addProperties(properties);

    auto dialog = std::make_unique<OvPrefsDialog>(panel.get());
    dialog->centreWithSize(dialog->getWidth(), dialog->getHeight());
    dialog->setVisible(true);
    dialog->setAlwaysOnTop(true);

    // The host may close the editor, and then delete this processor, while
    // the dialog runs: the editor's guard then ends it as cancelled. Without
    // an editor only the user ends it, and this processor may be gone by then.
    const juce::WeakReference<OvProcessor> self(this);
    auto* editor = dynamic_cast<OvEditor*>(getActiveEditor());
    ModalGuard withoutEditor;
    ModalGuard& guard = editor != nullptr ? editor->getModalGuard() : withoutEditor;
    const ModalGuard::Outcome outcome = guard.runModalLoop(*dialog);
    if (outcome.ownerGone || self == nullptr) {
        return false;
    }

    const bool accepted = outcome.result != kModalCancel;
    if (accepted) {
        // Every key, the hidden row's too, in the rows' order.
        for (const Row& row : rows) {
            (this->*row.write)(static_cast<int>(row.value.getValue()));
        }
    }
    return accepted;
}
