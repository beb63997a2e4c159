/*
 * Carries preset values and preferences from the processor to the parameters and the window, as
 * the shared part of the derived editors. applyPrefs hands the preferences to virtual setters,
 * except for the log level, which goes straight to the process-wide log.
 */
#include "OvEditor.h"

#include "OvKeyboardFocusTraverser.h"

#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"

#include "support/OvLog.h"

namespace {
constexpr const char* kTag = "OvEditor.cpp";
} // namespace

OvEditor::OvEditor(OvProcessor* p) : juce::AudioProcessorEditor(p), processor(p) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "OvEditor constructor");
    }
    // The tooltip window is shared, so the missing delay holds for the other editors of the
    // process too.
    tooltipWindow->setMillisecondsBeforeTipAppears(0);
}

OvEditor::~OvEditor() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "~OvEditor");
    }
}

std::unique_ptr<juce::ComponentTraverser> OvEditor::createKeyboardFocusTraverser() {
    return std::make_unique<OvKeyboardFocusTraverser>();
}

juce::AudioProcessorParameter* OvEditor::getParameter(int index) const {
    const auto& params = processor->getParameters();
    return index >= 0 && index < params.size() ? params[index] : nullptr;
}

void OvEditor::setParameter(int index, float plain) {
    // The cast of a null pointer is null, so one test covers both a bad index and a parameter of
    // another class.
    auto* param = dynamic_cast<OvParameter*>(getParameter(index));
    if (param == nullptr) {
        return;
    }
    param->setPlainValueNotifying(plain);
    if (param->affectsLatency()) {
        processor->UpdateLatency();
    }
}

void OvEditor::setInterfaceScale(int percent) {
    const float scale = static_cast<float>(percent) / 100.0f;
    // Setting the factor affects every window on the desktop, so an unchanged scale, such as 150
    // percent at 1.5, is left alone.
    if (scale != juce::Desktop::getInstance().getGlobalScaleFactor()) {
        juce::Desktop::getInstance().setGlobalScaleFactor(scale);
    }
    // Runs even when the scale is unchanged, so editorWidth and editorHeight must be set before
    // this call or the editor shrinks to nothing.
    setBounds(getX(), getY(), editorWidth, editorHeight);
}

void OvEditor::applyPrefs() {
    setKnobDragMode(processor->getPrefKnobDragMode());
    // ShowValuePopups is read for editors that show value pop-ups; this
    // product's editors keep the base's empty operation.
    setShowValuePopups(processor->getPrefShowValuePopups());
    setInterfaceScale(processor->getPrefInterfaceScale());
    setMeterUpdateMsec(processor->getPrefMeterUpdateMsec());
    OvLogSetLevel(processor->getPrefLogLevel());
}
